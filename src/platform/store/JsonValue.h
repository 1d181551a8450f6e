#pragma once
// A read-only JSON document as plain values, for game code that maps a file
// onto its own records (the language files) without seeing the JSON library.
// Members keep their file order. Values are plain data: no member is read as
// type or reference metadata and no text is turned into anything else.
#include <string>
#include <utility>
#include <vector>

namespace platform {

class JsonValue {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, JsonValue>;

    // Documents nested deeper than this are refused rather than walked.
    static constexpr int kMaxDepth = 128;

    // Reads a whole JSON text; false with a message (the position of the fault) when it is not JSON.
    static bool Parse(const std::string& text, JsonValue& out, std::string& error);

    Type type() const { return type_; }
    bool IsObject() const { return type_ == Type::Object; }
    bool IsString() const { return type_ == Type::String; }
    // The text of a string value; empty for any other kind.
    const std::string& AsString() const { return text_; }
    double AsNumber() const { return number_; }
    bool AsBool() const { return flag_; }
    // An object's members in file order; empty for any other kind.
    const std::vector<Member>& members() const { return members_; }
    // An array's elements; empty for any other kind.
    const std::vector<JsonValue>& elements() const { return elements_; }
    // The object member of that name, or null.
    const JsonValue* Find(const std::string& name) const;

private:
    friend struct JsonValueBuilder;
    Type type_ = Type::Null;
    bool flag_ = false;
    double number_ = 0;
    std::string text_;
    std::vector<Member> members_;
    std::vector<JsonValue> elements_;
};

}  // namespace platform
