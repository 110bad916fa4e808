#pragma once

#include <cstdint>
#include <string>

#include "engine/object.h"

namespace wrapple {

// Shows the translation of `term` in the Text of its object, and again after every language
// change. Code that edits the shown text afterwards (a number put in place of a marker) keeps
// its edit until the term or the language changes.
class Localize : public Component {
 public:
  std::string term;

  // Sets the term and shows its translation at once.
  void SetTerm(const std::string& newTerm);
  // Shows the translation of the current term.
  void OnLocalize();

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::uint64_t listener_ = 0;
  std::string shownLanguage_;
  std::string shownTerm_;
  bool reportedNoText_ = false;
};

}  // namespace wrapple
