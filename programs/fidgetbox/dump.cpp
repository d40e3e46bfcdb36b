/*
 * Writes the loaded scene and the persistent objects as one JSON text, built by hand on a string
 * stream. dumpScene writes the outer frame and passes each object to DumpWriter, which writes the
 * common fields and then lets each component add its own. Commas are placed by whoever writes the
 * next item, so the order of the calls decides whether the JSON is valid.
 */
#include "programs/fidgetbox/dump.h"

#include "bowling/game_script.h"
#include "bowling/widgets.h"
#include "engine/core/engine.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"

#include <cstdio>
#include <sstream>

namespace fb {

namespace {

class DumpWriter {
  public:
    explicit DumpWriter(std::ostringstream& out) : o(out) {}

    void object(const SceneObject& obj, bool persistent) {
        Vec3 p = obj.transform().position();
        Vec3 r = obj.transform().eulerAngles();
        o << "\n{\"name\":";
        string(obj.name());
        o << ",\"tag\":";
        string(obj.tag());
        o << ",\"layer\":" << obj.layer() << ",\"active\":" << (obj.activeInHierarchy() ? "true" : "false")
          << ",\"position\":[" << p.x << ',' << p.y << ',' << p.z << "],\"rotation\":[" << r.x << ',' << r.y
          << ',' << r.z << ']';
        if (persistent) o << ",\"persistent\":true";
        // Components add their fields straight into this object's braces, not into a nested list.
        for (auto& c : obj.components())
            component(*c);
        o << '}';
    }

    void component(const Component& c) {
        using namespace ui;
        // The first matching branch wins. Toggles, sliders, scrollbars and dropdowns are all
        // Selectables, so they are told apart inside this branch, after the shared interactable
        // flag. A component that matches no branch writes nothing.
        if (auto* s = dynamic_cast<const Selectable*>(&c)) {
            flag("interactable", s->isInteractable());
            if (auto* t = dynamic_cast<const Toggle*>(s)) flag("isOn", t->isOn());
            if (auto* sl = dynamic_cast<const Slider*>(s)) number("value", sl->value());
            if (auto* sb = dynamic_cast<const Scrollbar*>(s)) number("value", sb->value());
            if (auto* d = dynamic_cast<const Dropdown*>(s)) {
                key("value");
                o << d->value();
                // An empty dropdown still has a value but no option to look up, so only the number
                // is written.
                if (!d->options.empty()) {
                    key("option");
                    string(d->options[size_t(d->value())]);
                }
            }
        } else if (auto* t = dynamic_cast<const Text*>(&c)) {
            key("text");
            string(t->text);
        } else if (auto* w = dynamic_cast<const WorldText*>(&c)) {
            key("text");
            string(w->text);
        } else if (auto* i = dynamic_cast<const ui::Image*>(&c)) {
            if (i->type == ui::Image::Type::Filled) number("fillAmount", i->fillAmount());
        } else if (auto* l = dynamic_cast<const BowlingKit::Label*>(&c)) {
            key("text");
            string(l->text);
        } else if (auto* p = dynamic_cast<const BowlingKit::Picture*>(&c)) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "[%.3f,%.3f,%.3f,%.3f]", p->color.r, p->color.g, p->color.b,
                          p->color.a);
            key("color");
            o << buf;
            key("picture");
            string(p->picture);
        } else if (auto* g = dynamic_cast<const BowlingKit::GameScript*>(&c)) {
            key("frame");
            o << g->frame();
            key("throw");
            o << g->throwIndex();
            key("turn");
            o << g->currentTurn();
            flag("gameOver", g->isGameOver());
        } else if (auto* rt = dynamic_cast<const RectTransform*>(&c)) {
            Rect r = rt->screenRect();
            char buf[128];
            std::snprintf(buf, sizeof buf, "[%.1f,%.1f,%.1f,%.1f]", r.x, r.y, r.width, r.height);
            key("screenRect");
            o << buf;
        }
    }

    // Puts the comma in front, so something must already stand in the object; object() ensures
    // this by writing the name first. The key is not escaped and has to be plain text.
    void key(const char* k) { o << ",\"" << k << "\":"; }
    void flag(const char* k, bool v) {
        key(k);
        o << (v ? "true" : "false");
    }
    void number(const char* k, float v) {
        char buf[32];
        // Gives up to six significant digits and drops trailing zeros: 0.5 stays 0.5 and 1234567
        // becomes 1.23457e+06.
        std::snprintf(buf, sizeof buf, "%g", double(v));
        key(k);
        o << buf;
    }
    void string(const std::string& s) {
        o << '"';
        // Unsigned, so that the bytes of UTF-8 characters, 0x80 and up, don't turn negative and
        // get caught by the control character test below. They pass through unchanged.
        for (unsigned char ch : s) {
            switch (ch) {
            case '"':
                o << "\\\"";
                break;
            case '\\':
                o << "\\\\";
                break;
            case '\n':
                o << "\\n";
                break;
            case '\t':
                o << "\\t";
                break;
            case '\r':
                o << "\\r";
                break;
            default:
                if (ch < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                    o << buf;
                } else {
                    o << ch;
                }
            }
        }
        o << '"';
    }

  private:
    // Not owned; the stream has to outlive the writer.
    std::ostringstream& o;
};

} // namespace

std::string dumpScene(Engine& engine) {
    std::ostringstream o;
    DumpWriter w(o);
    o << "{\"scene\":";
    w.string(engine.scenes().activeName());
    o << ",\"buildIndex\":" << engine.scenes().activeIndex() << ",\"objects\":[";
    // Shared by both scenes, so a comma also separates the last active object from the first
    // persistent one, and an empty scene leaves no stray comma.
    bool first = true;
    for (Scene* s : {&engine.scenes().active(), &engine.scenes().persistent()}) {
        for (auto& obj : s->objects()) {
            if (!first) o << ',';
            first = false;
            w.object(*obj, s == &engine.scenes().persistent());
        }
    }
    o << "\n]}\n";
    return o.str();
}

} // namespace fb
