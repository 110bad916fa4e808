/*
 * Checks the list of draw items produced from the UI tree: their order, what is omitted, and the
 * pixel values they carry. The fixture collects the items from ForEachUiGraphic, either as names
 * for questions of order or whole for questions of content. Tests build canvases, images, texts,
 * shadows and masks, then compare the items with results worked out from the screen size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw.h"
#include "tests/engine/ui_fixture.h"

namespace wrapple {
namespace {

using testing::ExpectRectNear;
using testing::UiTest;

class UiDrawTest : public UiTest {
 protected:
  // Names of what is drawn, in order; a shadow reads as "name~".
  std::vector<std::string> DrawOrder() {
    std::vector<std::string> names;
    ForEachUiGraphic(*engine, [&](const UiDrawItem& item) {
      names.push_back(item.graphic->gameObject().name + (item.shadow ? "~" : ""));
    });
    return names;
  }
  std::vector<UiDrawItem> Items() {
    std::vector<UiDrawItem> items;
    ForEachUiGraphic(*engine, [&](const UiDrawItem& item) { items.push_back(item); });
    return items;
  }
  // A 100x100 image with no offset, so unless it is moved it sits at the centre of its parent.
  Image* Box(const std::string& name, Transform* parent = nullptr) {
    return AddImage(Rect(name, {100, 100}, {}, parent));
  }
};

TEST_F(UiDrawTest, DrawsCanvasesBySortingOrderThenTheHierarchy) {
  // The canvas drawn last is made first, so creation order cannot produce the expected result.
  Canvas* top = MakeCanvas("Top", 5);
  Box("OnTop", &top->transform());
  Image* a = Box("A");
  Box("A1", &a->transform());
  Box("B");
  Canvas* bottom = MakeCanvas("Bottom", -1);
  Box("Below", &bottom->transform());
  EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"Below", "A", "A1", "B", "OnTop"}));

  a->transform().SetAsLastSibling();  // a popup brought to the front
  // A1 moves along with A, because a child is drawn directly after its parent and before the
  // parent's next sibling.
  EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"Below", "B", "A", "A1", "OnTop"}));
}

TEST_F(UiDrawTest, LeavesOutWhatIsNotShown) {
  Image* hidden = Box("Hidden");
  Box("UnderHidden", &hidden->transform());
  hidden->gameObject().SetActive(false);
  Image* disabled = Box("Disabled");
  Box("UnderDisabled", &disabled->transform());
  // Disabling the component hides that image alone, so its child is still drawn. Deactivating the
  // object, as above, takes the child with it.
  disabled->SetEnabled(false);
  Box("Transparent")->color.a = 0;
  // Far enough to the side that no part of the 100-unit box is on the screen.
  Box("Offscreen")->rectTransform().SetAnchoredPosition({2000, 0});
  Canvas* off = MakeCanvas("OffCanvas", 3);
  Box("InDisabledCanvas", &off->transform());
  off->SetEnabled(false);
  Box("Shown");
  EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"UnderDisabled", "Shown"}));
}

TEST_F(UiDrawTest, DescribesImagesTextsAndShadowsInPixels) {
  engine->application().screenWidth = 540;  // half the reference: 0.5 pixels per unit
  engine->application().screenHeight = 960;
  Image* bar = Box("Bar");
  bar->sprite = "art/ui/bar.svg";
  bar->color = {1, 0, 0, 0.8f};
  bar->SetFillAmount(0.25f);
  auto* shadow = bar->gameObject().AddComponent<Shadow>();
  shadow->effectColor = {0, 0, 0, 0.5f};
  shadow->effectDistance = {4, -6};
  RectTransform& label = Rect("Label", {200, 60}, {0, 100});
  auto* text = label.gameObject().AddComponent<Text>();
  text->text = "12/300";
  text->fontSize = 48;
  text->alignment = TextAnchor::UpperLeft;

  std::vector<UiDrawItem> items = Items();
  ASSERT_EQ(items.size(), 3u);
  const UiDrawItem& s = items[0];
  EXPECT_TRUE(s.shadow);
  // The bar's rectangle moved by the effect distance (4, -6) at 0.5 pixels per unit, that is by
  // (2, -3). The shadow is listed ahead of its graphic so that it is painted underneath.
  ExpectRectNear(s.rect, {247, 452, 50, 50});
  EXPECT_FLOAT_EQ(s.color.a, 0.4f);  // the shadow's alpha times the graphic's
  const UiDrawItem& b = items[1];
  EXPECT_FALSE(b.shadow);
  EXPECT_EQ(b.kind, UiDrawItem::Kind::Image);
  // 100 units become 50 pixels around the screen centre (270, 480), so the corner is at (245,
  // 455).
  ExpectRectNear(b.rect, {245, 455, 50, 50});
  ExpectRectNear(b.clip, {0, 0, 540, 960});
  EXPECT_EQ(b.sprite, "art/ui/bar.svg");
  EXPECT_FLOAT_EQ(b.fillAmount, 0.25f);
  EXPECT_EQ(b.color, (Color{1, 0, 0, 0.8f}));
  const UiDrawItem& t = items[2];
  EXPECT_EQ(t.kind, UiDrawItem::Kind::Text);
  EXPECT_EQ(t.text, "12/300");
  EXPECT_FLOAT_EQ(t.fontPixels, 24);
  EXPECT_EQ(t.alignment, TextAnchor::UpperLeft);
  // The label's centre is 100 units, or 50 pixels, above the screen centre, at y = 530. Half of
  // its 100x30 pixel size puts the corner at (220, 515).
  ExpectRectNear(t.rect, {220, 515, 100, 30});
}

TEST_F(UiDrawTest, MasksClipWhatIsUnderThem) {
  RectTransform& view = Rect("View", {400, 400});
  view.gameObject().AddComponent<RectMask>();
  AddImage(Rect("Inside", {100, 100}, {}, &view.transform()));
  AddImage(Rect("Across", {100, 100}, {200, 0}, &view.transform()));
  AddImage(Rect("Outside", {100, 100}, {400, 0}, &view.transform()));
  std::vector<UiDrawItem> items = Items();
  // The view spans x 340..740. "Across" covers 690..790 and is half visible; "Outside" covers
  // 890..990 and is dropped. The view has no graphic, so it adds no item.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].graphic->gameObject().name, "Across");
  // The clip is the mask's rectangle: the centre (540, 960) minus half of 400 on both axes.
  ExpectRectNear(items[1].clip, {340, 760, 400, 400});
}

TEST_F(UiDrawTest, ButtonsTintTheirGraphicWithoutChangingItsColour) {
  Image* image = Box("Skip");
  auto* button = image->gameObject().AddComponent<Button>();
  button->interactable = false;
  // A frame runs after each change of interactable, before the tint is read.
  Frame();
  ASSERT_EQ(Items().size(), 1u);
  EXPECT_FLOAT_EQ(Items()[0].color.a, 0.5f);
  // The tint shows up in the draw item, while the image keeps the colour it started with.
  EXPECT_EQ(image->color, (Color{}));
  button->interactable = true;
  Frame();
  EXPECT_FLOAT_EQ(Items()[0].color.a, 1);
}

}  // namespace
}  // namespace wrapple
