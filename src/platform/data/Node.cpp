/*
 * Wraps the nlohmann JSON library behind a read-only view of one value, an owner of parsed text
 * and a builder for output. Document parses text into a tree on the heap and hands out its root; a
 * Node holds just an address inside that tree, so it must not outlive the Document or a later
 * Parse on it. When the parser throws, the text is read again as a stream of events to find the
 * path of the failing value. Writer grows a tree of its own from Begin, Key, value and End calls,
 * and Text turns it into a string.
 */
#include "platform/data/Node.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace platform::data {

using json = nlohmann::ordered_json;

namespace {
// The header stores the address as a void pointer, so the cast back must meet the same
// ordered_json type. The pointer must not be null: callers test json_ or one of the Is methods
// first.
const json& J(const void* p) { return *static_cast<const json*>(p); }
}  // namespace

// An empty Node fails this test and all the other type tests. That keeps an absent key (empty
// Node) apart from a key whose value is a literal null.
bool Node::IsNull() const { return json_ && J(json_).is_null(); }
bool Node::IsBool() const { return json_ && J(json_).is_boolean(); }
bool Node::IsNumber() const { return json_ && J(json_).is_number(); }
bool Node::IsInteger() const {
    if (!json_) return false;
    const json& j = J(json_);
    if (j.is_number_integer()) return true;
    if (!j.is_number_float()) return false;
    const double d = j.get<double>();
    // Infinity equals its own trunc, so isfinite has to rule it out. 3.0 counts as whole, 2.5 does
    // not.
    return std::isfinite(d) && std::trunc(d) == d;
}
bool Node::FitsFloat() const {
    if (!IsNumber()) return false;
    const double d = J(json_).get<double>();
    return std::isfinite(d) && std::fabs(d) <= static_cast<double>(FLT_MAX);
}
bool Node::IsString() const { return json_ && J(json_).is_string(); }
bool Node::IsArray() const { return json_ && J(json_).is_array(); }
bool Node::IsObject() const { return json_ && J(json_).is_object(); }

std::string Node::TypeName() const {
    if (!json_) return "nothing";
    switch (J(json_).type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "true/false";
        case json::value_t::string: return "text";
        case json::value_t::array: return "list";
        case json::value_t::object: return "record";
        // The library has separate types for signed, unsigned and floating numbers; all three
        // share this name.
        default: return "number";
    }
}

bool Node::AsBool() const { return IsBool() && J(json_).get<bool>(); }
double Node::AsNumber() const { return IsNumber() ? J(json_).get<double>() : 0.0; }

bool Node::ToInteger(long long& out) const {
    if (!IsInteger()) return false;
    const json& j = J(json_);
    // Unsigned comes first because is_number_integer is true for unsigned values too. Read as
    // signed, 9223372036854775808 would wrap to a negative number, so it is refused here.
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) return false;
        out = static_cast<long long>(u);
        return true;
    }
    if (j.is_number_integer()) {
        out = j.get<long long>();
        return true;
    }
    // A whole double: in range only strictly inside ±2^63 (2^63 itself is not a long long).
    const double d = j.get<double>();
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
    out = static_cast<long long>(d);
    return true;
}
bool Node::ToUnsigned(uint64_t& out) const {
    if (!IsInteger()) return false;
    const json& j = J(json_);
    if (j.is_number_unsigned()) {
        out = j.get<uint64_t>();
        return true;
    }
    if (j.is_number_integer()) return false;  // a signed integer is negative here
    const double d = j.get<double>();
    // The bound is 2^64, which a double holds exactly; it is tested before the cast because
    // converting a double outside the target range is undefined. The negated form also refuses
    // whatever compares false.
    if (!(d >= 0 && d < 18446744073709551616.0)) return false;
    out = static_cast<uint64_t>(d);
    return true;
}
std::string Node::NumberText() const { return IsNumber() ? J(json_).dump() : TypeName(); }
std::string Node::AsString() const { return IsString() ? J(json_).get<std::string>() : std::string(); }

// The type test matters because the library reports size 1 for a plain number or text.
size_t Node::Size() const { return (IsArray() || IsObject()) ? J(json_).size() : 0; }
// An index past the end gives an empty Node, whose own accessors return zero, false or empty
// results. Lookups can therefore be chained without testing each step.
Node Node::At(size_t i) const { return IsArray() && i < J(json_).size() ? Node(&J(json_)[i]) : Node(); }
bool Node::Has(const std::string& key) const { return IsObject() && J(json_).contains(key); }
Node Node::Get(const std::string& key) const {
    if (!IsObject()) return Node();
    auto it = J(json_).find(key);
    // Points at the element inside the tree, so nothing is copied. A key holding null gives a Node
    // that is Valid and IsNull.
    return it == J(json_).end() ? Node() : Node(&*it);
}
std::vector<std::string> Node::Keys() const {
    std::vector<std::string> keys;
    if (IsObject())
        for (auto it = J(json_).begin(); it != J(json_).end(); ++it) keys.push_back(it.key());
    return keys;
}
std::vector<NodeMember> Node::Members() const {
    std::vector<NodeMember> members;
    if (IsObject()) {
        members.reserve(J(json_).size());
        for (auto it = J(json_).begin(); it != J(json_).end(); ++it) members.push_back({&it.key(), Node(&it.value())});
    }
    return members;
}

struct Document::Impl {
    // Lives behind a unique_ptr, so its address stays the same when the Document is moved and
    // Nodes taken earlier still point at it. The moved-from Document has no Impl left, and Parse
    // and Root both need one.
    json root;
};
Document::Document() : impl_(std::make_unique<Impl>()) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

namespace {

// "line 3, column 17" of a byte offset.
std::string LineAndColumn(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A second, reading-only pass over text the parser refused: it follows the
// path of the value being read ("objects[0].position[0]"), so the message can
// name the field of a number that is too large, not just a byte offset.
class Locator : public nlohmann::json_sax<json> {
public:
    std::string where;     // "objects[0].position[0]"
    std::string position;  // "line 1, column 40"
    std::string what;      // "number overflow parsing '1e400'"

    explicit Locator(const std::string& text) : text_(text) {}

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Push(false); }
    bool key(string_t& k) override {
        // An object's Level is already on the stack when its keys arrive. The key stays after its
        // value is complete, so an error just behind a value still names that field.
        stack_.back().key = k;
        return true;
    }
    bool end_object() override { return Pop(); }
    bool start_array(std::size_t) override { return Push(true); }
    bool end_array() override { return Pop(); }
    bool parse_error(std::size_t offset, const std::string&, const nlohmann::detail::exception& ex) override {
        what = ex.what();
        // "[json.exception.out_of_range.406] number overflow ..." without the library's tag.
        if (const size_t tag = what.find("] "); what.rfind("[json.exception.", 0) == 0 && tag != std::string::npos)
            what = what.substr(tag + 2);
        // Syntax errors say where themselves: "parse error at line 1, column 14: ...".
        static const std::string kAt = "parse error at ";
        if (const size_t colon = what.find(": "); what.rfind(kAt, 0) == 0 && colon != std::string::npos) {
            position = what.substr(kAt.size(), colon - kAt.size());
            what = what.substr(colon + 2);
        } else {
            // The offset is used as a count of bytes read, so the last byte read is one before it.
            // Zero is kept as it is, since subtracting from it would wrap around.
            position = LineAndColumn(text_, offset > 0 ? offset - 1 : 0);
        }
        // Joins the open levels from the outermost inwards. Key "objects", index 0, key
        // "position", index 0 become "objects[0].position[0]"; a dot goes only before a key that
        // has something in front of it.
        for (const Level& l : stack_) {
            if (l.array) where += "[" + std::to_string(l.index) + "]";
            else if (!l.key.empty()) where += (where.empty() ? "" : ".") + l.key;
        }
        return false;
    }

private:
    struct Level {
        bool array;
        size_t index;  // values completed so far: the index of the one being read
        std::string key;
    };
    bool Value() {
        // Only arrays count. In [1, [2, 1e400]] the 1 moves the outer index to 1 and the 2 does
        // the same inside, so the error is placed at [1][1].
        if (!stack_.empty() && stack_.back().array) ++stack_.back().index;
        return true;
    }
    bool Push(bool array) {
        stack_.push_back({array, 0, {}});
        return true;
    }
    bool Pop() {
        stack_.pop_back();
        // A closed list or record is itself one finished value of the level around it, so it is
        // counted there, after its own level is gone.
        return Value();
    }
    const std::string& text_;
    std::vector<Level> stack_;
};

}  // namespace

bool Document::Parse(const std::string& text, std::string& error) {
    // The parser stops at a NUL as if the text ended there: whatever follows
    // would be dropped without a word.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        error = LineAndColumn(text, nul) + ": a NUL byte, which a text file does not hold";
        return false;
    }
    try {
        impl_->root = json::parse(text);
        return true;
    } catch (const json::exception&) {
        // Syntax errors and numbers beyond a double (1e400) alike.
    }
    Locator locator(text);
    // The result is not needed: parse_error has filled the locator's three strings by the time
    // this returns.
    json::sax_parse(text, &locator);
    error = locator.position;
    if (!locator.where.empty()) error += " (at " + locator.where + ")";
    error += ": " + locator.what;
    // A throwing parse never reaches the assignment above, so the tree of an earlier Parse would
    // still be here. After a failure Root gives a null value instead.
    impl_->root = json();
    return false;
}
Node Document::Root() const { return Node(&impl_->root); }

struct Writer::Impl {
    json root;
    // Addresses of the open containers, innermost last. They stay valid because new values go only
    // into the innermost one: a parent cannot grow, and so move its elements, while a child is
    // open.
    std::vector<json*> stack;
    std::string pendingKey;
    bool hasKey = false;
    // Stores a value where the next one belongs and returns its final address, which the Begin
    // methods push. With nothing open it replaces the root, so a second top-level value overwrites
    // the first.
    json* Put(json v) {
        if (stack.empty()) {
            root = std::move(v);
            return &root;
        }
        json& top = *stack.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        // The key must have been set by Key before the value. Using a key again in the same object
        // replaces its earlier value.
        json& slot = top[pendingKey];
        slot = std::move(v);
        hasKey = false;
        return &slot;
    }
};
Writer::Writer() : impl_(std::make_unique<Impl>()) {}
Writer::~Writer() = default;
void Writer::BeginObject() { impl_->stack.push_back(impl_->Put(json::object())); }
// Closes the innermost container whichever kind it is, as EndArray does. Each End needs a Begin
// that is still open, because pop_back on an empty vector is undefined.
void Writer::EndObject() { impl_->stack.pop_back(); }
void Writer::BeginArray() { impl_->stack.push_back(impl_->Put(json::array())); }
void Writer::EndArray() { impl_->stack.pop_back(); }
void Writer::Key(const std::string& key) {
    impl_->pendingKey = key;
    impl_->hasKey = true;
}
void Writer::Null() { impl_->Put(nullptr); }
void Writer::Bool(bool v) { impl_->Put(v); }
// The library prints a whole double with its decimal point, so 2.0 gives 2.0 where Integer(2)
// gives 2. NaN and infinity are printed as null.
void Writer::Number(double v) { impl_->Put(v); }
void Writer::Integer(long long v) { impl_->Put(v); }
void Writer::String(const std::string& v) { impl_->Put(v); }
std::string Writer::Text(int indent) const { return impl_->root.dump(indent); }

}  // namespace platform::data
