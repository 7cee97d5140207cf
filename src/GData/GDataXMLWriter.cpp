/*
 * Each writer appends to one shared output string and answers false as soon as a text or attribute
 * value fails platform::isXmlText. Because it does so partway through an element, `out` may
 * already hold a partial element, so a false answer means the whole text must be dropped.
 * documentText is where writing starts: it writes the declaration and calls `root`, which nests
 * appendElement calls through their `children` callbacks. A false from any level passes up to
 * documentText, which then answers none.
 */
#include "GData/GDataXMLWriter.h"

#include "platform/foundation/Text.h"

namespace gdata {

bool appendElement(std::string& out, const std::string& name, const std::string& text,
                   const XMLAttributes& attributes, const std::function<bool(std::string&)>& children,
                   bool hasChildren) {
    // The text is checked before anything is appended. An attribute that fails below still leaves
    // the opening tag and the earlier attributes in `out`.
    if (!platform::isXmlText(text)) return false;
    out += '<';
    out += name;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const auto& [attr, value] = attributes[i];
        bool seen = false;
        // Each attribute is compared with every earlier one, so for {a="1", b="2", a="3"} the
        // third is skipped and a="1" is written.
        for (std::size_t j = 0; j < i && !seen; ++j) seen = attributes[j].first == attr;
        if (seen) continue;
        if (!platform::isXmlText(value)) return false;
        out += ' ';
        out += attr;
        out += "=\"";
        platform::appendXmlAttributeValue(out, value);
        out += '"';
    }
    // With `hasChildren` set, the element is never written empty, even when `children` appends
    // nothing. That case gives "<name></name>".
    if (text.empty() && !hasChildren) {
        out += "/>";
        return true;
    }
    out += '>';
    platform::appendXmlCharacterData(out, text);
    // Children are appended after the element's text, into the same string. A false from them
    // passes straight up, leaving the element unclosed.
    if (hasChildren && children && !children(out)) return false;
    out += "</";
    out += name;
    out += '>';
    return true;
}

bool appendAttribute(std::string& out, std::string_view name, std::string_view value) {
    if (!platform::isXmlText(value)) return false;
    out += ' ';
    out += name;
    out += "=\"";
    platform::appendXmlAttributeValue(out, value);
    out += '"';
    return true;
}

bool appendTextElement(std::string& out, std::string_view name, std::string_view text) {
    if (!platform::isXmlText(text)) return false;
    out += '<';
    out += name;
    out += '>';
    // Most texts hold nothing to escape.
    if (text.find_first_of("&<>\r") == std::string_view::npos) out += text;
    else platform::appendXmlCharacterData(out, text);
    out += "</";
    out += name;
    out += '>';
    return true;
}

std::optional<std::string> documentText(const std::function<bool(std::string&)>& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Reserving 64 KiB up front lets a request of hundreds of lines grow with few reallocations.
    out.reserve(1 << 16);
    if (!root(out)) return std::nullopt;
    out += '\n';
    return out;
}

}  // namespace gdata
