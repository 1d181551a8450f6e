#pragma once
// The component registry: for every component kind its name, its fields by
// name (read from and written to data) and its public parameterless
// operations by name (called by buttons and animation events). A kind
// inherits what its base registers.
//
// In a component's .cpp:
//     ARCHERY_KIND(Player) {
//         kind.Base<Character>()
//             .Field("spineRotationX", &Player::spineRotationX)
//             .Op("HelpFire", &Player::HelpFire);
//     }
// Plain records held in fields: ARCHERY_RECORD(CharacterBody) { record.Field(...); }
// Enumerations: ARCHERY_ENUM(CharacterBody::PartTypes, {{"Head", 0}, {"UpLeg", 1}});
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/data/Asset.h"
#include "platform/data/Node.h"
#include "platform/data/ReadContext.h"
#include "platform/data/Template.h"

#include <climits>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace platform::data {

template <class T>
class KindBuilder;
template <class T>
class RecordBuilder;

// One named field: how to read it from data into an instance and write it out.
// Bounds of a number field: `.Field("maxParticles", &ParticleSystem::maxParticles, {0, 100000})`.
template <class F>
struct Range {
    F min, max;
};

struct FieldInfo {
    std::string name;
    std::function<void(void* self, const Node&, ReadContext&)> read;
    std::function<void(const void* self, Writer&)> write;
};

// A plain record type held by value in fields (or lists of them).
struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
};

// A component kind. `self` pointers handed to its fields are Component*.
struct KindInfo {
    std::string name;
    std::type_index type{typeid(void)};
    std::optional<std::type_index> base;
    std::vector<FieldInfo> fields;
    std::vector<std::pair<std::string, std::function<void(Component&)>>> ops;
    std::function<std::unique_ptr<Component>()> make;
    // Load checks across fields, run once the file's references are resolved.
    std::vector<std::function<void(const Component&, ReadContext&)>> checks;
};

class Registry {
public:
    static Registry& Get();

    template <class T>
    bool AddKind(const char* name, void (*describe)(KindBuilder<T>&));
    template <class T>
    bool AddRecord(const char* name, void (*describe)(RecordBuilder<T>&));
    bool AddEnum(std::type_index type, const char* name, std::vector<std::pair<std::string, int>> values);

    const KindInfo* FindKind(const std::string& name) const;
    const KindInfo* FindKind(std::type_index type) const;
    const RecordInfo* FindRecord(std::type_index type) const;
    const EnumInfo* FindEnum(std::type_index type) const;
    const KindInfo* BaseOf(const KindInfo& kind) const;

    // The field of a kind or of one of its bases; null if none has it.
    const FieldInfo* FindField(const KindInfo& kind, const std::string& field) const;
    // Every field of a kind, bases first.
    std::vector<const FieldInfo*> AllFields(const KindInfo& kind) const;
    // Calls a registered operation on a component by name; false if it has none by that name.
    bool Call(Component& target, const std::string& op) const;
    bool HasOp(const KindInfo& kind, const std::string& op) const;
    std::vector<std::string> KindNames() const;

private:
    KindInfo& NewKind(std::type_index type, const char* name);
    RecordInfo& NewRecord(std::type_index type, const char* name);
    std::map<std::string, KindInfo*> byName_;
    std::map<std::type_index, std::unique_ptr<KindInfo>> kinds_;
    std::map<std::type_index, std::unique_ptr<RecordInfo>> records_;
    std::map<std::type_index, EnumInfo> enums_;
};

// ------------------------------------------------------------------ codecs
// Codec<T>::Read(node, value, ctx) and Codec<T>::Write(value, writer) for every
// field type data can hold.

template <class T, class = void>
struct Codec;

namespace detail {
template <class T>
struct IsWrapper : std::false_type {};
template <class T>
struct IsWrapper<std::vector<T>> : std::true_type {};
template <class T>
struct IsWrapper<Ref<T>> : std::true_type {};
template <class T>
struct IsWrapper<std::shared_ptr<T>> : std::true_type {};
}  // namespace detail

void ReadEnum(const Node& n, int& value, std::type_index type, ReadContext& ctx);
void WriteEnum(int value, std::type_index type, Writer& w);
void ReadRecordFields(const RecordInfo& info, void* self, const Node& n, ReadContext& ctx);
void WriteRecordFields(const RecordInfo& info, const void* self, Writer& w);
// For a missing record registration: an error naming the C++ type.
const RecordInfo* RequireRecord(std::type_index type, ReadContext* ctx);
// Object references: "Top/Child" paths inside the same file; null for none.
void ReadObjectPath(const Node& n, ReadContext& ctx, std::function<void(GameObject*)> assign);
void WriteObjectRef(const GameObject* go, Writer& w);
void ReadTemplate(const Node& n, Template& value, ReadContext& ctx);
void ReadAssetRef(const Node& n, std::string& resolvedPath, std::string& ref, ReadContext& ctx);
// A number a float holds; false after an error naming what was found.
bool ExpectNumber(const Node& n, ReadContext& ctx);
// A whole number within lo..hi; false after an error naming what was found.
bool ExpectWhole(const Node& n, long long lo, long long hi, long long& out, ReadContext& ctx);
// Refuses a value outside min..max (counts that size memory or loops).
void CheckRange(double value, double min, double max, ReadContext& ctx);
void ReadFloats(const Node& n, float* out, size_t count, ReadContext& ctx, const char* what);

template <>
struct Codec<bool> {
    static void Read(const Node& n, bool& v, ReadContext& ctx) {
        if (!n.IsBool()) return ctx.Error("expected true or false, found " + n.TypeName());
        v = n.AsBool();
    }
    static void Write(bool v, Writer& w) { w.Bool(v); }
};
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Node& n, T& v, ReadContext& ctx) {
        // Checked against the field's own type before converting: 1e30 is no layer.
        constexpr long long lo = static_cast<long long>(std::numeric_limits<T>::min());
        constexpr long long hi = std::numeric_limits<T>::max() > static_cast<unsigned long long>(LLONG_MAX)
                                     ? LLONG_MAX
                                     : static_cast<long long>(std::numeric_limits<T>::max());
        long long x = 0;
        if (ExpectWhole(n, lo, hi, x, ctx)) v = static_cast<T>(x);
    }
    static void Write(T v, Writer& w) { w.Integer(static_cast<long long>(v)); }
};
template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Node& n, T& v, ReadContext& ctx) {
        if (ExpectNumber(n, ctx)) v = static_cast<T>(n.AsNumber());
    }
    static void Write(T v, Writer& w) { w.Number(static_cast<double>(v)); }
};
template <>
struct Codec<std::string> {
    static void Read(const Node& n, std::string& v, ReadContext& ctx) {
        if (!n.IsString()) return ctx.Error("expected text, found " + n.TypeName());
        v = n.AsString();
    }
    static void Write(const std::string& v, Writer& w) { w.String(v); }
};
template <>
struct Codec<Vector2> {
    static void Read(const Node& n, Vector2& v, ReadContext& ctx) { ReadFloats(n, &v.x, 2, ctx, "[x, y]"); }
    static void Write(const Vector2& v, Writer& w) {
        w.BeginArray(); w.Number(v.x); w.Number(v.y); w.EndArray();
    }
};
template <>
struct Codec<Vector3> {
    static void Read(const Node& n, Vector3& v, ReadContext& ctx) { ReadFloats(n, &v.x, 3, ctx, "[x, y, z]"); }
    static void Write(const Vector3& v, Writer& w) {
        w.BeginArray(); w.Number(v.x); w.Number(v.y); w.Number(v.z); w.EndArray();
    }
};
// Rotations are written as Euler angles in degrees.
template <>
struct Codec<Quaternion> {
    static void Read(const Node& n, Quaternion& v, ReadContext& ctx) {
        Vector3 e{};
        ReadFloats(n, &e.x, 3, ctx, "Euler angles [x, y, z]");
        v = math::FromEuler(e);
    }
    static void Write(const Quaternion& v, Writer& w) { Codec<Vector3>::Write(math::ToEuler(v), w); }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
void ReadColor(const Node& n, Color& v, ReadContext& ctx);
void WriteColor(const Color& v, Writer& w);
template <>
struct Codec<Color> {
    static void Read(const Node& n, Color& v, ReadContext& ctx) { ReadColor(n, v, ctx); }
    static void Write(const Color& v, Writer& w) { WriteColor(v, w); }
};
template <>
struct Codec<Color32> {
    static void Read(const Node& n, Color32& v, ReadContext& ctx) {
        Color c = v.ToColor();
        ReadColor(n, c, ctx);
        auto b = [](float f) { return static_cast<unsigned char>(f <= 0 ? 0 : f >= 1 ? 255 : f * 255.f + 0.5f); };
        v = {b(c.r), b(c.g), b(c.b), b(c.a)};
    }
    static void Write(const Color32& v, Writer& w) { WriteColor(v.ToColor(), w); }
};
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Node& n, E& v, ReadContext& ctx) {
        int i = static_cast<int>(v);
        ReadEnum(n, i, typeid(E), ctx);
        v = static_cast<E>(i);
    }
    static void Write(E v, Writer& w) { WriteEnum(static_cast<int>(v), typeid(E), w); }
};
template <class T>
struct Codec<std::vector<T>> {
    static void Read(const Node& n, std::vector<T>& v, ReadContext& ctx) {
        if (!n.IsArray()) return ctx.Error("expected a list, found " + n.TypeName());
        // Sized once before reading: deferred references point into the elements.
        v.clear();
        v.resize(n.Size());
        for (size_t i = 0; i < n.Size() && !ctx.Failed(); ++i) {
            ReadContext::Scope s(ctx, "[" + std::to_string(i) + "]");
            Codec<T>::Read(n.At(i), v[i], ctx);
        }
    }
    static void Write(const std::vector<T>& v, Writer& w) {
        w.BeginArray();
        for (const T& e : v) Codec<T>::Write(e, w);
        w.EndArray();
    }
};
template <>
struct Codec<Ref<GameObject>> {
    static void Read(const Node& n, Ref<GameObject>& v, ReadContext& ctx) {
        ReadObjectPath(n, ctx, [&v](GameObject* go) { v = go; });
    }
    static void Write(const Ref<GameObject>& v, Writer& w) { WriteObjectRef(v.Get(), w); }
};
// A component reference names the object; the first component of the field's kind on it is taken.
template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Read(const Node& n, Ref<T>& v, ReadContext& ctx) {
        ReadObjectPath(n, ctx, [&v, &ctx](GameObject* go) {
            if (!go) {
                v = nullptr;
                return;
            }
            T* c = go->GetComponent<T>();
            if (!c) return ctx.Error("object '" + go->Path() + "' has no component of the field's kind");
            v = c;
        });
    }
    static void Write(const Ref<T>& v, Writer& w) { WriteObjectRef(v ? &v->gameObject() : nullptr, w); }
};
template <>
struct Codec<Template> {
    static void Read(const Node& n, Template& v, ReadContext& ctx) { ReadTemplate(n, v, ctx); }
    static void Write(const Template& v, Writer& w) {
        if (v) w.String(v.ref());
        else w.Null();
    }
};
template <class T>
struct Codec<std::shared_ptr<const T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static void Read(const Node& n, std::shared_ptr<const T>& v, ReadContext& ctx) {
        if (n.IsNull()) {
            v = nullptr;
            return;
        }
        std::string path, ref;
        ReadAssetRef(n, path, ref, ctx);
        if (ctx.Failed()) return;
        std::string error;
        auto asset = LoadAssetCached(typeid(T), path, [&](std::string& err) -> std::shared_ptr<const Asset> {
            auto loaded = T::LoadAsset(path, err);
            if (loaded) const_cast<T&>(*loaded).ref = ref;
            return loaded;
        }, error);
        if (!asset) return ctx.Error(error);
        v = std::static_pointer_cast<const T>(asset);
    }
    static void Write(const std::shared_ptr<const T>& v, Writer& w) {
        if (v) w.String(v->ref);
        else w.Null();
    }
};
// Anything else is a registered plain record.
template <class T>
struct Codec<T, std::enable_if_t<std::is_class_v<T> && !detail::IsWrapper<T>::value &&
                                 !std::is_base_of_v<Object, T>>> {
    static void Read(const Node& n, T& v, ReadContext& ctx) {
        if (const RecordInfo* info = RequireRecord(typeid(T), &ctx)) ReadRecordFields(*info, &v, n, ctx);
    }
    static void Write(const T& v, Writer& w) {
        if (const RecordInfo* info = RequireRecord(typeid(T), nullptr)) WriteRecordFields(*info, &v, w);
        else w.Null();
    }
};

// ------------------------------------------------------------------ builders

template <class T>
class KindBuilder {
public:
    explicit KindBuilder(KindInfo& info) : info_(info) {}

    template <class B>
    KindBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base = std::type_index(typeid(B));
        return *this;
    }
    // `member` may belong to T or to one of its bases.
    template <class C, class F>
    KindBuilder& Field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back({name,
            [member](void* self, const Node& n, ReadContext& ctx) {
                Codec<F>::Read(n, static_cast<T*>(static_cast<Component*>(self))->*member, ctx);
            },
            [member](const void* self, Writer& w) {
                Codec<F>::Write(static_cast<const T*>(static_cast<const Component*>(self))->*member, w);
            }});
        return *this;
    }
    // A number field that data may only set within `range`.
    template <class C, class F>
    KindBuilder& Field(const char* name, F C::*member, std::type_identity_t<Range<F>> range) {
        static_assert(std::is_arithmetic_v<F>);
        Field(name, member);
        auto read = std::move(info_.fields.back().read);
        info_.fields.back().read = [read = std::move(read), member, range](void* self, const Node& n, ReadContext& ctx) {
            read(self, n, ctx);
            if (ctx.Failed()) return;
            const F value = static_cast<T*>(static_cast<Component*>(self))->*member;
            CheckRange(static_cast<double>(value), static_cast<double>(range.min), static_cast<double>(range.max), ctx);
        };
        return *this;
    }
    template <class C>
    KindBuilder& Op(const char* name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        info_.ops.push_back({name, [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    // A rule that spans fields (an index into a list another field holds):
    // called after a component entry of this kind is read and the file's
    // references are resolved; it reports through ctx.Error, naming its field
    // with ReadContext::Scope.
    KindBuilder& Check(void (*check)(const T&, ReadContext&)) {
        info_.checks.push_back([check](const Component& c, ReadContext& ctx) { check(static_cast<const T&>(c), ctx); });
        return *this;
    }

private:
    KindInfo& info_;
};

template <class T>
class RecordBuilder {
public:
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}
    template <class C, class F>
    RecordBuilder& Field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back({name,
            [member](void* self, const Node& n, ReadContext& ctx) { Codec<F>::Read(n, static_cast<T*>(self)->*member, ctx); },
            [member](const void* self, Writer& w) { Codec<F>::Write(static_cast<const T*>(self)->*member, w); }});
        return *this;
    }

private:
    RecordInfo& info_;
};

template <class T>
bool Registry::AddKind(const char* name, void (*describe)(KindBuilder<T>&)) {
    KindInfo& info = NewKind(typeid(T), name);
    if constexpr (!std::is_abstract_v<T>) info.make = [] { return std::make_unique<T>(); };
    KindBuilder<T> b(info);
    describe(b);
    return true;
}

template <class T>
bool Registry::AddRecord(const char* name, void (*describe)(RecordBuilder<T>&)) {
    RecordBuilder<T> b(NewRecord(typeid(T), name));
    describe(b);
    return true;
}

}  // namespace platform::data

#define ARCHERY_CONCAT_INNER(a, b) a##b
#define ARCHERY_CONCAT(a, b) ARCHERY_CONCAT_INNER(a, b)

// Registers a component kind under its own name; the block fills `kind`.
#define ARCHERY_KIND(T)                                                                                  \
    static void ArcheryDescribe_##T(::platform::data::KindBuilder<T>& kind);                            \
    [[maybe_unused]] static const bool ArcheryKind_##T =                                                 \
        ::platform::data::Registry::Get().AddKind<T>(#T, &ArcheryDescribe_##T);                          \
    static void ArcheryDescribe_##T([[maybe_unused]] ::platform::data::KindBuilder<T>& kind)

// Registers a plain record type; the block fills `record`.
#define ARCHERY_RECORD(T)                                                                                \
    static void ArcheryDescribeRecord_##T(::platform::data::RecordBuilder<T>& record);                  \
    [[maybe_unused]] static const bool ArcheryRecord_##T =                                               \
        ::platform::data::Registry::Get().AddRecord<T>(#T, &ArcheryDescribeRecord_##T);                  \
    static void ArcheryDescribeRecord_##T([[maybe_unused]] ::platform::data::RecordBuilder<T>& record)

// Registers an enumeration's value names.
#define ARCHERY_ENUM(E, ...)                                                                             \
    [[maybe_unused]] static const bool ARCHERY_CONCAT(ArcheryEnum_, __LINE__) =                          \
        ::platform::data::Registry::Get().AddEnum(typeid(E), #E, __VA_ARGS__)
