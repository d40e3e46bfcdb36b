/*
 * Opens and closes a list of options and keeps the chosen index and its caption in step. A click
 * toggles between show(), which builds a full-screen blocker and a scrolling list under the
 * canvas, and hide(), which destroys both. An item's click goes through set(), which clamps the
 * index, refreshes the caption and raises the event.
 */
#include "engine/ui/dropdown.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"

namespace fb::ui {

int Dropdown::value() const {
    if (options.empty()) return 0;
    // Clamped on each read because options is public and may shrink after the value was set: a
    // stored 5 with three options reads as 2.
    return std::clamp(m_value, 0, int(options.size()) - 1);
}

void Dropdown::set(int v, bool notify) {
    int nv = options.empty() ? 0 : std::clamp(v, 0, int(options.size()) - 1);
    // Read before the store, and clamped, so a notification depends on the value callers could
    // see.
    int old = value();
    m_value = nv;
    refreshShownValue();
    if (notify && nv != old) onValueChanged.raise(nv);
}

void Dropdown::refreshShownValue() {
    Text* t = captionText.get();
    if (!t) return;
    const std::string& s = options.empty() ? std::string() : options[size_t(value())];
    if (t->text != s) t->text = s;
}

void Dropdown::onLateFrame() {
    Selectable::onLateFrame();
    refreshShownValue();
}

void Dropdown::onPointerClick(const PointerEvent&) {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    if (isExpanded())
        hide();
    else
        show();
}

void Dropdown::onDisable() {
    Selectable::onDisable();
    // The list and blocker hang under the canvas, not under this object, so disabling it would not
    // take them away.
    hide();
}

void Dropdown::hide() {
    for (Ref<SceneObject>* r : {&m_list, &m_blocker})
        if (SceneObject* o = r->get()) {
            o->setActive(false);
            o->scene().destroy(*o);
        }
    m_list.reset();
    m_blocker.reset();
}

void Dropdown::show() {
    hide();
    auto* rt = get<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas) return;
    SceneObject& root = canvas->object();
    Scene& sc = scene();
    const float scale = canvas->scaleFactor();
    const Rect own = rt->screenRect();
    const Vec2 canvasSize = canvas->size();
    const float ih = itemHeight > 0 ? itemHeight : rt->rect().height;
    const int n = int(options.size());
    const float pad = 6;
    // Ten options of height 40 with six visible give 6 * 40 + 12 = 252; no options leave just the
    // padding.
    const float listH = float(std::min(n, std::max(1, maxVisibleItems))) * ih + 2 * pad;
    Text* caption = captionText.get();
    Image* ownImage = get<Image>();

    // Created before the list, so the list draws over it as the later sibling.
    SceneObject& blocker = sc.createObject("Blocker", &root);
    blocker.add<RectTransform>().stretch();
    blocker.add<Image>().color = Color::clear();
    blocker.add<Button>().onClick.subscribe(this, [this] { hide(); });
    m_blocker = &blocker;

    SceneObject& list = sc.createObject("Dropdown List", &root);
    auto& lrt = list.add<RectTransform>();
    float below = own.y / scale, left = own.x / scale, width = own.width / scale;
    // Opens upwards only when the list does not fit below and there is more room above. With listH
    // 252 on a canvas 720 high, a dropdown spanning 100 to 140 has 100 below and 580 above, so it
    // opens up.
    bool up = below < listH && canvasSize.y - (own.y + own.height) / scale > below;
    lrt.anchorMin = lrt.anchorMax = {0, 0};
    lrt.pivot = {0, up ? 0.0f : 1.0f};
    lrt.sizeDelta = {width, listH};
    lrt.anchoredPosition = {left, up ? (own.y + own.height) / scale : below};
    auto& bg = list.add<Image>();
    bg.color = listColor;
    if (ownImage) {
        bg.sprite = ownImage->sprite;
        bg.type = ownImage->type;
    }
    list.add<RectMask>();
    auto& sv = list.add<ScrollView>();
    sv.horizontal = false;
    sv.movementType = ScrollView::Movement::Clamped;

    SceneObject& content = sc.createObject("Content", &list);
    auto& crt = content.add<RectTransform>();
    crt.anchorMin = {0, 1};
    crt.anchorMax = {1, 1};
    crt.pivot = {0.5f, 1};
    crt.sizeDelta = {0, 0};
    auto& vl = content.add<VerticalLayoutGroup>();
    vl.padding = {pad, pad, pad, pad};
    vl.controlChildWidth = true;
    vl.fitContent = true;
    sv.content = &crt;
    sv.viewport = &lrt;

    for (int i = 0; i < n; ++i) {
        SceneObject& item =
            sc.createObject("Item " + std::to_string(i) + ": " + options[size_t(i)], &content);
        item.add<RectTransform>().sizeDelta = {width - 2 * pad, ih};
        auto& img = item.add<Image>();
        img.color = i == value() ? selectedItemColor : itemColor;
        if (ownImage) {
            img.sprite = ownImage->sprite;
            img.type = ownImage->type;
        }
        auto& b = item.add<Button>();
        b.onClick.subscribe(this, [this, i] {
            // Listeners run while the list is still open; it closes after them.
            setValue(i);
            hide();
        });
        SceneObject& label = sc.createObject("Item Label", &item);
        label.add<RectTransform>().stretch({14, 0}, {10, 0});
        auto& t = label.add<Text>();
        t.text = options[size_t(i)];
        t.color = itemTextColor;
        t.alignment = Alignment::MiddleLeft;
        t.wrap = false;
        if (caption) {
            t.font = caption->font;
            t.fontSize = caption->fontSize;
        }
    }
    m_list = &list;
    // Option 0 maps to 1 and the last to 0: value 1 of five options gives 0.75. A single option
    // would divide by zero.
    sv.setVerticalNormalizedPosition(n > 1 ? 1.0f - float(value()) / float(n - 1) : 1.0f);
}

} // namespace fb::ui
