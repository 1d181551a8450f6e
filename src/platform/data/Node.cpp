#include "platform/data/Node.h"

#include <nlohmann/json.hpp>

namespace platform::data {

using json = nlohmann::ordered_json;

namespace {
const json& J(const void* p) { return *static_cast<const json*>(p); }
}  // namespace

bool Node::IsNull() const { return json_ && J(json_).is_null(); }
bool Node::IsBool() const { return json_ && J(json_).is_boolean(); }
bool Node::IsNumber() const { return json_ && J(json_).is_number(); }
bool Node::IsInteger() const {
    if (!json_) return false;
    const json& j = J(json_);
    if (j.is_number_integer()) return true;
    if (j.is_number_float()) {
        const double d = j.get<double>();
        return d == static_cast<double>(static_cast<long long>(d));
    }
    return false;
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
        default: return "number";
    }
}

bool Node::AsBool() const { return IsBool() && J(json_).get<bool>(); }
double Node::AsNumber() const { return IsNumber() ? J(json_).get<double>() : 0.0; }
long long Node::AsInteger() const { return IsNumber() ? static_cast<long long>(J(json_).get<double>()) : 0; }
std::string Node::AsString() const { return IsString() ? J(json_).get<std::string>() : std::string(); }

size_t Node::Size() const { return (IsArray() || IsObject()) ? J(json_).size() : 0; }
Node Node::At(size_t i) const { return IsArray() && i < J(json_).size() ? Node(&J(json_)[i]) : Node(); }
bool Node::Has(const std::string& key) const { return IsObject() && J(json_).contains(key); }
Node Node::Get(const std::string& key) const {
    if (!IsObject()) return Node();
    auto it = J(json_).find(key);
    return it == J(json_).end() ? Node() : Node(&*it);
}
std::vector<std::string> Node::Keys() const {
    std::vector<std::string> keys;
    if (IsObject())
        for (auto it = J(json_).begin(); it != J(json_).end(); ++it) keys.push_back(it.key());
    return keys;
}

struct Document::Impl {
    json root;
};
Document::Document() : impl_(std::make_unique<Impl>()) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

bool Document::Parse(const std::string& text, std::string& error) {
    try {
        impl_->root = json::parse(text);
        return true;
    } catch (const json::parse_error& e) {
        // e.what() carries "line L, column C".
        error = e.what();
        return false;
    }
}
Node Document::Root() const { return Node(&impl_->root); }

struct Writer::Impl {
    json root;
    std::vector<json*> stack;
    std::string pendingKey;
    bool hasKey = false;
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
        json& slot = top[pendingKey];
        slot = std::move(v);
        hasKey = false;
        return &slot;
    }
};
Writer::Writer() : impl_(std::make_unique<Impl>()) {}
Writer::~Writer() = default;
void Writer::BeginObject() { impl_->stack.push_back(impl_->Put(json::object())); }
void Writer::EndObject() { impl_->stack.pop_back(); }
void Writer::BeginArray() { impl_->stack.push_back(impl_->Put(json::array())); }
void Writer::EndArray() { impl_->stack.pop_back(); }
void Writer::Key(const std::string& key) {
    impl_->pendingKey = key;
    impl_->hasKey = true;
}
void Writer::Null() { impl_->Put(nullptr); }
void Writer::Bool(bool v) { impl_->Put(v); }
void Writer::Number(double v) { impl_->Put(v); }
void Writer::Integer(long long v) { impl_->Put(v); }
void Writer::String(const std::string& v) { impl_->Put(v); }
std::string Writer::Text(int indent) const { return impl_->root.dump(indent); }

}  // namespace platform::data
