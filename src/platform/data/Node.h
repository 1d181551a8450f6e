#pragma once
// Read-only view of one value of a parsed data file, and a writer for dumps.
// The JSON library stays inside the .cpp so headers the game sees stay light.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::data {

struct NodeMember;

class Node {
public:
    Node() = default;
    explicit Node(const void* json) : json_(json) {}

    bool Valid() const { return json_ != nullptr; }
    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    // A whole number, whatever its size (1e30 is one; 2.5 is not).
    bool IsInteger() const;
    // A number a float holds: finite, at most about 3.4e38 either way.
    bool FitsFloat() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;
    // "number", "text", "list", ... for messages.
    std::string TypeName() const;

    bool AsBool() const;
    double AsNumber() const;
    // The whole number, when it is one within the range of the type; false
    // (and `out` unchanged) otherwise. Conversions never go out of range.
    bool ToInteger(long long& out) const;
    bool ToUnsigned(uint64_t& out) const;
    // The number as the file wrote it, for messages ("1e+30", "18446744073709551615").
    std::string NumberText() const;
    std::string AsString() const;

    size_t Size() const;
    Node At(size_t i) const;
    bool Has(const std::string& key) const;
    Node Get(const std::string& key) const;  // invalid Node when absent
    std::vector<std::string> Keys() const;   // in file order
    // The keys and their values in file order, without copying the keys (they
    // live as long as the document).
    std::vector<NodeMember> Members() const;

    const void* raw() const { return json_; }

private:
    const void* json_ = nullptr;
};

// One key of an object node and its value.
struct NodeMember {
    const std::string* key;
    Node value;
};

// A parsed file kept alive for the Nodes that point into it.
class Document {
public:
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    // Parses text; false and a message on a syntax error, a number too large
    // for a double (with the line, the column and the path of the value), or a
    // NUL byte, which would otherwise end the text early without a word.
    bool Parse(const std::string& text, std::string& error);
    Node Root() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Builds a JSON document value by value (state dumps, saved records).
class Writer {
public:
    Writer();
    ~Writer();
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(const std::string& key);
    void Null();
    void Bool(bool v);
    void Number(double v);
    void Integer(long long v);
    void String(const std::string& v);
    // The finished document; indent < 0 gives compact text.
    std::string Text(int indent = 2) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::data
