#pragma once

namespace wrapple {

// What the arm needs of a crate it bends round: the crate's outline, shown while wrapped.
class WrapOutline {
 public:
  // 0 plain, 1 outlined.
  virtual void SetOutline(int indexOutline) = 0;

 protected:
  ~WrapOutline() = default;
};

}  // namespace wrapple
