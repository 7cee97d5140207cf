/*
 * Reads and writes the record of bookings in doubt and of a pending step's files. parse turns the
 * XML into a Record, and textOf turns a Record back into XML. textOf tries the direct writer first
 * and falls back to the GDataXML tree when a value is not text XML can hold as it is. Both writers
 * take their attributes from the same helpers, so they write the same attributes in the same
 * order. The writers leave out what a line shares with its booking or what is empty, and parse
 * fills those values back in.
 */
#include "core/DoubtsRecord.h"

#include "GData/GDataXML.h"
#include "GData/GDataXMLWriter.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Text.h"

namespace doubts {

namespace {

std::string gText(float value) { return platform::gText(value); }

// Reads the attribute's leading number as a double and narrows it to float.
float floatOf(const std::shared_ptr<GDataXMLElement>& element, const char* name) {
    return static_cast<float>(platform::leadingDouble(attributeText(element, name)));
}

void setAttribute(const std::shared_ptr<GDataXMLElement>& element, const char* name, const std::string& value) {
    element->addAttribute(GDataXMLNode::attributeWithNameStringValue(name, value));
}

// Answers an empty list when the element has no children of that name.
std::vector<std::shared_ptr<GDataXMLElement>> childrenOf(const std::shared_ptr<GDataXMLElement>& element,
                                                         const char* name) {
    return element->elementsForName(name).value_or(std::vector<std::shared_ptr<GDataXMLElement>>());
}

}  // namespace

std::optional<Record> parse(const std::string& bytes) {
    auto document = GDataXMLDocument::initWithDataOptionsError(bytes, 0, nullptr);
    auto root = document ? document->rootElement() : nullptr;
    // Bytes that do not parse, or have no root, answer none rather than an empty record.
    if (!root) return std::nullopt;
    Record r;
    // The value is clamped so it is never below -1. rootAttributes writes it back only when it is
    // at least 0.
    r.lastUid = std::max(-1, platform::leadingInt(attributeText(root, "lastuid")));
    // Only the exact text "1" gives generation 1. A missing or any other value gives 0, which
    // matches the writer leaving the attribute out when there is no step.
    r.stepGeneration = attributeText(root, "stepgen") == "1" ? 1 : 0;
    for (const auto& element : childrenOf(root, "desk")) {
        const std::string id = attributeText(element, "id");
        // Desks are keyed by id, so an element without one has no place in the record.
        if (id.empty()) continue;
        NSServer::UnsureBooking booking;
        booking.command = attributeText(element, "cmd");
        booking.consumeID = attributeText(element, "bill");
        booking.waiterID = attributeText(element, "waiter");
        booking.otherDesk = attributeText(element, "other");
        booking.otherName = attributeText(element, "othername");
        booking.otherArea = attributeText(element, "otherarea");
        for (const auto& server : childrenOf(element, "server"))
            booking.serverLines[attributeText(server, "id")] = floatOf(server, "qty");
        for (const auto& l : childrenOf(element, "line")) {
            NSServer::UnsureLine line;
            line.uid = attributeText(l, "uid");
            line.caipID = attributeText(l, "gds");
            line.quantity = floatOf(l, "qty");
            line.kouw = attributeText(l, "kw");
            line.xfmxID = attributeText(l, "id");
            line.waiting = attributeText(l, "waiting") == "1";
            // A line's bill is written only when it is not the booking's.
            line.consumeID = l->attributeForName("bill") ? attributeText(l, "bill") : booking.consumeID;
            const std::string pos = attributeText(l, "pos");
            // A missing position reads as -1, and eachLineAttribute leaves out any position below
            // 0, so the value survives a write and a read.
            line.filePos = pos.empty() ? -1 : std::max(-1, platform::leadingInt(pos));
            booking.lines.push_back(std::move(line));
        }
        r.desks[id] = std::move(booking);
    }
    for (const auto& element : childrenOf(root, "file")) {
        StepEntry file{attributeText(element, "name"), attributeText(element, "gone") == "1", std::nullopt};
        // Only a plain name: a step never reaches out of the data folder.
        if (!platform::fs::isPlainFileName(file.name)) continue;
        auto text = element->stringValue();
        // A removed file, or one with empty text, keeps no text.
        if (!file.removed && text && !text->empty()) file.text = std::move(text);
        r.step.push_back(std::move(file));
    }
    return r;
}

namespace {


// The file's elements as attribute lists, written straight or, for text XML cannot hold as it
// is, through the tree, which repairs it.
gdata::XMLAttributes rootAttributes(const Record& r) {
    // The line numbers stay known with nothing in doubt: the file then holds only them.
    gdata::XMLAttributes a;
    if (r.lastUid >= 0) a.emplace_back("lastuid", platform::fmt("%i", r.lastUid));
    // The generation is written only while a step is recorded.
    if (!r.step.empty()) a.emplace_back("stepgen", platform::fmt("%i", r.stepGeneration));
    return a;
}

gdata::XMLAttributes deskAttributes(const std::string& id, const NSServer::UnsureBooking& booking) {
    // Every desk attribute is written, even an empty one. This differs from line attributes, which
    // leave empty values out.
    return {{"id", id},
            {"cmd", booking.command},
            {"bill", booking.consumeID},
            {"waiter", booking.waiterID},
            {"other", booking.otherDesk},
            {"othername", booking.otherName},
            {"otherarea", booking.otherArea}};
}

gdata::XMLAttributes serverAttributes(const std::string& lineID, float quantity) {
    return {{"id", lineID}, {"qty", gText(quantity)}};
}

// A note is written before every request that books, hundreds of lines at a time: what a line
// shares with its booking, or leaves empty, is not written. Each attribute goes to
// `attribute(name, value)`, which both writers share.
template <typename Attribute>
bool eachLineAttribute(const NSServer::UnsureLine& line, const std::string& bill, Attribute&& attribute) {
    // The && chain stops at the first attribute the callback refuses. An optional attribute that
    // is skipped counts as success. For example, a line whose consumeID equals the booking's bill
    // writes no "bill", and parse restores it from the booking.
    return attribute("uid", line.uid) && attribute("gds", line.caipID) && attribute("qty", gText(line.quantity)) &&
           (line.kouw.empty() || attribute("kw", line.kouw)) && (line.xfmxID.empty() || attribute("id", line.xfmxID)) &&
           (!line.waiting || attribute("waiting", "1")) && (line.consumeID == bill || attribute("bill", line.consumeID)) &&
           (line.filePos < 0 || attribute("pos", std::to_string(line.filePos)));
}

gdata::XMLAttributes lineAttributes(const NSServer::UnsureLine& line, const std::string& bill) {
    gdata::XMLAttributes a;
    eachLineAttribute(line, bill, [&a](const char* name, const std::string& value) {
        a.emplace_back(name, value);
        return true;
    });
    return a;
}

// The same element written straight, as the tree would write it.
bool appendLine(std::string& out, const NSServer::UnsureLine& line, const std::string& bill) {
    out += "<line";
    // The closing "/>" is appended even when a value was refused. A false answer then makes
    // directText answer none, so this partial text is never used.
    const bool ok = eachLineAttribute(line, bill, [&out](const char* name, const std::string& value) {
        return gdata::appendAttribute(out, name, value);
    });
    out += "/>";
    return ok;
}

gdata::XMLAttributes fileAttributes(const StepEntry& file) {
    // The "gone" attribute appears only for a removed file. parse treats its absence as a file
    // that is kept.
    if (!file.removed) return {{"name", file.name}};
    return {{"name", file.name}, {"gone", "1"}};
}

std::optional<std::string> directText(const Record& r) {
    return gdata::documentText([&](std::string& out) {
        // The root has children only when desks or a step exist. With neither, and lastUid at 5,
        // the whole body is <doubts lastuid="5"/>.
        return gdata::appendElement(out, "doubts", "", rootAttributes(r), [&](std::string& desks) {
            for (const auto& entry : r.desks) {
                const NSServer::UnsureBooking& booking = entry.second;
                const bool written = gdata::appendElement(desks, "desk", "", deskAttributes(entry.first, booking), [&](std::string& d) {
                    for (const auto& [lineID, quantity] : booking.serverLines)
                        if (!gdata::appendElement(d, "server", "", serverAttributes(lineID, quantity))) return false;
                    for (const auto& line : booking.lines)
                        if (!appendLine(d, line, booking.consumeID)) return false;
                    return true;
                }, !booking.serverLines.empty() || !booking.lines.empty());
                if (!written) return false;
            }
            for (const auto& file : r.step)
                if (!gdata::appendElement(desks, "file", "", fileAttributes(file))) return false;
            return true;
        }, !r.desks.empty() || !r.step.empty());
    });
}

std::shared_ptr<GDataXMLElement> treeElement(const char* name, const gdata::XMLAttributes& attributes,
                                             const std::string& text = {}) {
    // No caller here passes a text, so every element is made by elementWithName.
    auto element = text.empty() ? GDataXMLNode::elementWithName(name) : GDataXMLNode::elementWithNameStringValue(name, text);
    for (const auto& [attr, value] : attributes) setAttribute(element, attr.c_str(), value);
    return element;
}

std::optional<std::string> treeText(const Record& r) {
    auto root = treeElement("doubts", rootAttributes(r));
    for (const auto& [id, booking] : r.desks) {
        auto desk = treeElement("desk", deskAttributes(id, booking));
        for (const auto& [lineID, quantity] : booking.serverLines)
            desk->addChild(treeElement("server", serverAttributes(lineID, quantity)));
        for (const auto& line : booking.lines) desk->addChild(treeElement("line", lineAttributes(line, booking.consumeID)));
        root->addChild(desk);
    }
    for (const auto& file : r.step) root->addChild(treeElement("file", fileAttributes(file)));
    auto document = GDataXMLDocument::initWithRootElement(root);
    if (!document) return std::nullopt;
    // The encoding is set so the tree's declaration names UTF-8, as documentText's does.
    document->setCharacterEncoding("UTF-8");
    return document->XMLData();
}

}  // namespace

std::optional<std::string> textOf(const Record& r) {
    // The tree is built only when the direct writer refuses a value. The tree costs more, but it
    // repairs text XML cannot hold as it is.
    if (auto bytes = directText(r)) return bytes;
    return treeText(r);
}

}  // namespace doubts
