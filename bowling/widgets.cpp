#include "bowling/widgets.h"

#include <cstdio>

namespace BowlingKit {

namespace {
void appendEscaped(std::string& out, const std::string& s) {
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
}
} // namespace

void Label::describe(std::string& json) const {
    json += "\"text\":\"";
    appendEscaped(json, text);
    json += "\"";
}

void Picture::describe(std::string& json) const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "\"color\":[%.3f,%.3f,%.3f,%.3f],\"picture\":\"", color.r, color.g,
                  color.b, color.a);
    json += buf;
    appendEscaped(json, picture);
    json += "\"";
}

} // namespace BowlingKit
