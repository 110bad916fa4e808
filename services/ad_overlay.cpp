/*
 * Draws the simulated network's ads as plain UI objects under one root canvas that is made when
 * first needed and kept across scene loads. The banner and the medium rectangle are built by their
 * first show call, then only switched on and off, while a full-screen card is built anew by
 * OpenCard and destroyed by CloseFullScreen. Later calls reach these objects through stored
 * handles, and most check for null first, so hiding, moving or updating an ad that is not there
 * does nothing. Whenever the banner or rectangle comes to the front, an open card is moved last
 * again to stay over it.
 */
#include "services/ad_overlay.h"

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace wrapple {

namespace {

// Above every scene's canvas and popup.
constexpr int kOverlayOrder = 1000;
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBadge{1.0f, 0.8f, 0.1f, 1};
constexpr Color kInk{0.1f, 0.1f, 0.12f, 1};
constexpr const char* kCreative = "art/ads/creative.svg";
constexpr const char* kBackdrop = "art/ads/backdrop.svg";
constexpr const char* kStrip = "art/ads/strip.svg";

// Both anchors sit on one point of the parent (0..1 on each axis), so sizeDelta is the full size.
// Where anchors are stretched apart instead, as for the banner's width, sizeDelta is added to the
// stretched size and 0 means an exact fit.
RectTransform& At(GameObject& o, Vector2 anchor, Vector2 size, Vector2 offset = {}) {
  RectTransform& r = RectTransform::Of(o);
  r.anchorMin = r.anchorMax = anchor;
  r.sizeDelta = size;
  r.SetAnchoredPosition(offset);
  return r;
}

// Leaves the rectangle to the caller, which must place the image afterwards. `takesPointer`
// decides whether a press stops here: here only the full-screen background and its close button
// pass true.
Image* AddImage(Engine& e, Transform& parent, const char* name, const std::string& sprite,
                Color color, bool takesPointer) {
  GameObject* o = e.CreateGameObject(name, &parent);
  auto* image = o->AddComponent<Image>();
  image->sprite = sprite;
  image->color = color;
  image->raycastTarget = takesPointer;
  return image;
}

Text* AddText(Engine& e, Transform& parent, const char* name, const std::string& line, int size,
              Color color, Vector2 anchor, Vector2 box) {
  GameObject* o = e.CreateGameObject(name, &parent);
  At(*o, anchor, box);
  auto* text = o->AddComponent<Text>();
  text->text = line;
  text->fontSize = size;
  text->color = color;
  text->raycastTarget = false;
  return text;
}

// The little "Ad" mark every ad carries, at the top left of `parent`.
void AddBadge(Engine& e, Transform& parent, float scale) {
  // All measures grow with `scale`, and the font size is cut to a whole number: at 1.2 the badge
  // is 86.4 x 48 and the font 28 * 1.2 = 33.6 becomes 33.
  Image* badge = AddImage(e, parent, "AdBadge", "", kBadge, false);
  RectTransform& r = At(badge->gameObject(), {0, 1}, {72 * scale, 40 * scale});
  // The pivot moves to the badge's own top left corner, so the offset is the gap between that
  // corner and the parent's: 8 * scale to the right and, as y grows upwards, 8 * scale down.
  r.pivot = {0, 1};
  r.SetAnchoredPosition({8 * scale, -8 * scale});
  AddText(e, badge->transform(), "Label", "Ad", static_cast<int>(28 * scale), kInk, {0.5f, 0.5f},
          {72 * scale, 40 * scale});
}

// Any format other than Rewarded gets the interstitial title.
const char* FullScreenTitle(AdFormat format) {
  return format == AdFormat::Rewarded ? "Rewarded video" : "Interstitial";
}

}  // namespace

GameObject& AdOverlay::Root() {
  // A root that is still alive is reused; if the handle has gone null, a new canvas is made and
  // remembered.
  if (GameObject* root = root_.get()) return *root;
  GameObject* root = engine_.CreateGameObject("AdOverlay");
  root->AddComponent<Canvas>()->sortingOrder = kOverlayOrder;
  RectTransform::Of(*root);
  engine_.DontDestroyOnLoad(root);
  root_ = root->ref();
  return *root;
}

void AdOverlay::ShowBanner(Color background, const std::string& network) {
  if (!banner_) {
    Engine& e = engine_;
    Image* strip = AddImage(e, Root().transform(), "AdBanner", "", background, false);
    RectTransform& r = RectTransform::Of(strip->gameObject());
    // Anchored along the whole bottom edge with the pivot on that edge: the strip is as wide as
    // the canvas and exactly kBannerHeight tall.
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 0};
    r.pivot = {0.5f, 0};
    r.sizeDelta = {0, kBannerHeight};
    r.SetAnchoredPosition({0, 0});
    Image* creative = AddImage(e, strip->transform(), "Creative", kStrip, kWhite, false);
    At(creative->gameObject(), {0.5f, 0.5f}, {960, kBannerHeight - 24});
    Text* line = AddText(e, creative->transform(), "Line", "SAMPLE AD  ·  " + network, 40, kWhite,
                         {0.5f, 0.5f}, {820, kBannerHeight - 24});
    // With a centred pivot the 820-wide box would start at 70 in the 960-wide creative, under the
    // badge, which ends at 9.6 + 86.4 = 96. Shifted by 50 it runs from 120 to 940.
    RectTransform::Of(line->gameObject()).SetAnchoredPosition({50, 0});  // clear of the badge
    AddBadge(e, creative->transform(), 1.2f);
    banner_ = strip->gameObject().ref();
    bannerBack_ = MakeRef(strip);
  }
  // The background is set on every call, since a strip built earlier still has the colour of the
  // previous one.
  if (Image* back = bannerBack_.get()) back->color = background;
  banner_->SetActive(true);
  banner_->transform().SetAsLastSibling();
  // Has to follow the banner's own move to the end, or a banner shown during a full-screen ad
  // would come out on top of the card.
  if (card_) card_->transform().SetAsLastSibling();
}

// The strip is only switched off, so the next ShowBanner finds it ready.
void AdOverlay::HideBanner() {
  if (GameObject* b = banner_.get()) b->SetActive(false);
}

void AdOverlay::ShowMRec(MRecPosition position, const std::string& network) {
  if (!mrec_) {
    Engine& e = engine_;
    Image* card = AddImage(e, Root().transform(), "AdMRec", kBackdrop, kWhite, false);
    At(card->gameObject(), {0.5f, 0.5f}, {kMRecWidth, kMRecHeight});
    AddText(e, card->transform(), "Title", "SAMPLE AD", 46, kWhite, {0.5f, 0.62f}, {280, 70});
    AddText(e, card->transform(), "Format", "medium rectangle", 26, kWhite, {0.5f, 0.42f},
            {280, 40});
    AddText(e, card->transform(), "Network", network, 22, {1, 1, 1, 0.8f}, {0.5f, 0.22f},
            {280, 36});
    AddBadge(e, card->transform(), 1.0f);
    mrec_ = card->gameObject().ref();
  }
  mrec_->SetActive(true);
  // Settles the final place on every show; the centre anchor given when the card was built is only
  // a start.
  MoveMRec(position);
  mrec_->transform().SetAsLastSibling();
  if (card_) card_->transform().SetAsLastSibling();
}

void AdOverlay::MoveMRec(MRecPosition position) {
  GameObject* m = mrec_.get();
  if (!m) return;
  RectTransform& r = RectTransform::Of(*m);
  // The pivot changes together with the anchors, so a zero offset suits both places: centre on
  // centre, or the card's bottom edge on the screen's bottom edge for any other position.
  if (position == MRecPosition::Centered) {
    r.anchorMin = r.anchorMax = {0.5f, 0.5f};
    r.pivot = {0.5f, 0.5f};
  } else {
    r.anchorMin = r.anchorMax = {0.5f, 0};
    r.pivot = {0.5f, 0};
  }
  r.SetAnchoredPosition({0, 0});
}

void AdOverlay::HideMRec() {
  if (GameObject* m = mrec_.get()) m->SetActive(false);
}

void AdOverlay::OpenFullScreen(AdFormat format, const std::string& network,
                               std::function<void()> onClose) {
  OpenCard(FullScreenTitle(format), format == AdFormat::Rewarded, network, std::move(onClose));
}

void AdOverlay::OpenAppOpenCard(const std::string& network, std::function<void()> onClose) {
  OpenCard("App-open ad", false, network, std::move(onClose));
}

void AdOverlay::OpenCard(const char* title, bool withProgress, const std::string& network,
                         std::function<void()> onClose) {
  // Keeps at most one card alive. It also clears the progress handles, so SetProgress cannot reach
  // the bar of an earlier card once a card without progress is open.
  CloseFullScreen();
  Engine& e = engine_;
  Image* back = AddImage(e, Root().transform(), "AdFullScreen", "", {0.07f, 0.08f, 0.12f, 1}, true);
  RectTransform& r = RectTransform::Of(back->gameObject());
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.sizeDelta = {0, 0};
  r.SetAnchoredPosition({0, 0});
  Transform& card = back->transform();

  AddText(e, card, "Title", "SAMPLE AD", 130, kWhite, {0.5f, 0.78f}, {1000, 180});
  AddText(e, card, "Format", title, 64, {1, 0.85f, 0.3f, 1}, {0.5f, 0.71f}, {1000, 100});
  Image* creative = AddImage(e, card, "Creative", kCreative, kWhite, false);
  At(creative->gameObject(), {0.5f, 0.46f}, {760, 633});
  AddText(e, creative->transform(), "Line", "This is where an advertiser's ad would play", 40,
          kWhite, {0.5f, 0.2f}, {700, 80});
  AddText(e, card, "Network", "served by " + network, 40, {1, 1, 1, 0.7f}, {0.5f, 0.26f},
          {1000, 70});
  AddBadge(e, card, 2.0f);

  // Without this block both progress handles stay null and SetProgress does nothing, as for
  // interstitials and app-open ads.
  if (withProgress) {
    Image* barBack = AddImage(e, card, "ProgressBack", "art/ui/bar_back.svg", kWhite, false);
    At(barBack->gameObject(), {0.5f, 0.14f}, {800, 80});
    Image* bar =
        AddImage(e, barBack->transform(), "Progress", "art/ui/bar_fill.svg", kWhite, false);
    RectTransform& fill = RectTransform::Of(bar->gameObject());
    // The fill covers its backing completely; how much of it shows is governed by the fill amount,
    // which starts at 0.
    fill.anchorMin = {0, 0};
    fill.anchorMax = {1, 1};
    fill.sizeDelta = {0, 0};
    bar->SetFillAmount(0);
    progressBar_ = MakeRef(bar);
    progressLine_ =
        MakeRef(AddText(e, card, "Countdown", "", 52, kWhite, {0.5f, 0.19f}, {1000, 90}));
  }

  Image* close = AddImage(e, card, "AdClose", "art/ui/close.svg", kWhite, true);
  // With a centred pivot, a 140-unit button whose centre is 110 in from the top and right edges
  // leaves 110 - 70 = 40 units free on both sides.
  At(close->gameObject(), {1, 1}, {140, 140}, {-110, -110});
  // A press only runs `onClose`; the card stays until CloseFullScreen is called, and
  // CloseFullScreen itself does not run `onClose`.
  close->gameObject().AddComponent<Button>()->Bind("AdClose", std::move(onClose));
  close_ = close->gameObject().ref();
  card_ = back->gameObject().ref();
}

// Acts on the open card only. OpenCard does not hide the button, so a caller that wants it held
// back must ask after opening each card.
void AdOverlay::ShowCloseButton(bool shown) {
  if (GameObject* c = close_.get()) c->SetActive(shown);
}

void AdOverlay::SetProgress(const std::string& line, float played) {
  if (Text* t = progressLine_.get()) t->text = line;
  if (Image* bar = progressBar_.get()) bar->SetFillAmount(played);
}

void AdOverlay::CloseFullScreen() {
  if (GameObject* card = card_.get()) {
    card->SetActive(false);  // gone for the pointer at once, not at the end of the frame
    engine_.Destroy(card);
  }
  // All four handles belong to the card and are dropped together, which makes a second call
  // harmless and turns ShowCloseButton and SetProgress into no-ops.
  card_.reset();
  close_.reset();
  progressLine_.reset();
  progressBar_.reset();
}

}  // namespace wrapple
