/*
 * Keeps the process-wide tables that describe component kinds, records and enumerations, and the
 * shared code that turns their fields into data and back. The macros in the header fill the tables
 * during static initialisation; later lookups go by C++ type or by name and climb from a kind to
 * its bases. The readers report problems to the ReadContext, which keeps the first one, so callers
 * look at Failed rather than at a result. References to objects are only queued while reading and
 * get their value when RunDeferred runs.
 */
#include "platform/data/Registry.h"

#include "platform/core/GameObject.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform::data {

Registry& Registry::Get() {
    // Built on the first call, so a registration made by a static initialiser in another source
    // file finds it ready, whatever order those files are initialised in.
    static Registry registry;
    return registry;
}

KindInfo& Registry::NewKind(std::type_index type, const char* name) {
    if (byName_.count(name)) {
        // Registration by macro runs before main, with no ReadContext to report to, so a repeated
        // name ends the process.
        std::fprintf(stderr, "fatal: component kind '%s' registered twice\n", name);
        std::abort();
    }
    auto info = std::make_unique<KindInfo>();
    info->name = name;
    info->type = type;
    KindInfo& ref = *info;
    // kinds_ owns the KindInfo and byName_ only points at it. The object sits on the heap, so this
    // address and the returned reference survive both the move below and later growth of the maps.
    byName_[name] = &ref;
    kinds_[type] = std::move(info);
    return ref;
}

RecordInfo& Registry::NewRecord(std::type_index type, const char* name) {
    auto info = std::make_unique<RecordInfo>();
    info->name = name;
    RecordInfo& ref = *info;
    records_[type] = std::move(info);
    return ref;
}

bool Registry::AddEnum(std::type_index type, const char* name, std::vector<std::pair<std::string, int>> values) {
    enums_[type] = EnumInfo{name, std::move(values)};
    // The result carries no information; it lets ARCHERY_ENUM run this call as the initialiser of
    // a static bool.
    return true;
}

const KindInfo* Registry::FindKind(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}
const KindInfo* Registry::FindKind(std::type_index type) const {
    auto it = kinds_.find(type);
    return it == kinds_.end() ? nullptr : it->second.get();
}
const RecordInfo* Registry::FindRecord(std::type_index type) const {
    auto it = records_.find(type);
    return it == records_.end() ? nullptr : it->second.get();
}
const EnumInfo* Registry::FindEnum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}
// The base is stored as a type and looked up at each call, so a derived kind may be registered
// before its base. A base that is never registered gives null and ends every climb there.
const KindInfo* Registry::BaseOf(const KindInfo& kind) const { return kind.base ? FindKind(*kind.base) : nullptr; }

const FieldInfo* Registry::FindField(const KindInfo& kind, const std::string& field) const {
    // Starts at the kind itself, so its own field hides one of the same name in a base.
    for (const KindInfo* k = &kind; k; k = BaseOf(*k))
        for (const FieldInfo& f : k->fields)
            if (f.name == field) return &f;
    return nullptr;
}

std::vector<const FieldInfo*> Registry::AllFields(const KindInfo& kind) const {
    std::vector<const KindInfo*> chain;
    // Climbing meets the derived kind first, so each base is put in front: for D derived from B
    // the chain goes from [D] to [B, D]. The pointers collected below point into the registry's
    // own field lists.
    for (const KindInfo* k = &kind; k; k = BaseOf(*k)) chain.insert(chain.begin(), k);
    std::vector<const FieldInfo*> out;
    for (const KindInfo* k : chain)
        for (const FieldInfo& f : k->fields) out.push_back(&f);
    return out;
}

bool Registry::Call(Component& target, const std::string& op) const {
    // A component whose own type is not registered gives false at once, without trying its bases.
    // Otherwise the nearest kind with that operation wins, and only that one runs.
    for (const KindInfo* k = FindKind(typeid(target)); k; k = BaseOf(*k))
        for (auto& [name, fn] : k->ops)
            if (name == op) {
                fn(target);
                return true;
            }
    return false;
}

bool Registry::HasOp(const KindInfo& kind, const std::string& op) const {
    for (const KindInfo* k = &kind; k; k = BaseOf(*k))
        for (auto& entry : k->ops)
            if (entry.first == op) return true;
    return false;
}

std::vector<std::string> Registry::KindNames() const {
    std::vector<std::string> out;
    for (auto& [name, _] : byName_) out.push_back(name);
    return out;
}

// ------------------------------------------------------------------ codec helpers

namespace {
// Whole numbers in full (2000000000, not 2e+09), others as a float shows them.
std::string Number(double v) {
    char buf[40];
    // The 1e15 limit keeps the plain form short enough for the buffer and its digits exact.
    // Infinity passes the trunc test but fails this limit, and falls through to the other format.
    if (std::trunc(v) == v && std::fabs(v) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", v);
    else std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}
// A number too large for the float it goes into would turn into infinity and spread through the world.
void TooLarge(const Node& n, ReadContext& ctx) {
    ctx.Error("the number " + n.NumberText() + " is too large (a float holds up to 3.4e38)");
}
}  // namespace

bool ExpectNumber(const Node& n, ReadContext& ctx) {
    if (!n.IsNumber()) {
        ctx.Error("expected a number, found " + n.TypeName());
        return false;
    }
    // A separate test because 1e39 is a valid number in the file yet beyond a float. The codec for
    // double fields calls this too, so they have the same limit.
    if (!n.FitsFloat()) {
        TooLarge(n, ctx);
        return false;
    }
    return true;
}

bool ExpectWhole(const Node& n, long long lo, long long hi, long long& out, ReadContext& ctx) {
    if (!n.IsInteger()) {
        ctx.Error("expected a whole number, found " + (n.IsNumber() ? n.NumberText() : n.TypeName()));
        return false;
    }
    long long v = 0;
    // ToInteger fails for whole numbers beyond long long, so 1e30 gets the same message as one
    // outside lo..hi. For 0..255, 3.0 is accepted as 3 and 300 is refused, with out left as it
    // was.
    if (!n.ToInteger(v) || v < lo || v > hi) {
        ctx.Error("the number " + n.NumberText() + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        return false;
    }
    out = v;
    return true;
}

void CheckRange(double value, double min, double max, ReadContext& ctx) {
    // Written as a negation so that NaN, which fails every comparison, is refused. KindBuilder
    // calls this after the field has been set, so a refused value is already stored and only ctx
    // tells of the failure.
    if (!(value >= min && value <= max))
        ctx.Error("expected a number in " + Number(min) + ".." + Number(max) + ", found " + Number(value));
}

void ReadFloats(const Node& n, float* out, size_t count, ReadContext& ctx, const char* what) {
    if (!n.IsArray() || n.Size() != count) return ctx.Error(std::string("expected ") + what + ", found " + n.TypeName());
    for (size_t i = 0; i < count; ++i) {
        if (!n.At(i).IsNumber()) return ctx.Error(std::string("expected ") + what + " of numbers");
        if (!n.At(i).FitsFloat()) return TooLarge(n.At(i), ctx);
        // Elements are stored as they are checked, so an error at the third number leaves the
        // first two changed. The caller must pass room for count floats in a row.
        out[i] = static_cast<float>(n.At(i).AsNumber());
    }
}

void ReadEnum(const Node& n, int& value, std::type_index type, ReadContext& ctx) {
    const EnumInfo* info = Registry::Get().FindEnum(type);
    if (!info) return ctx.Error(std::string("enumeration ") + type.name() + " is not registered");
    if (!n.IsString()) return ctx.Error("expected one of the names of " + info->name + ", found " + n.TypeName());
    const std::string s = n.AsString();
    // Names must match exactly, including case. On any failure value keeps what the caller put in
    // it, which for the enum codec is the field's current value.
    for (auto& [name, v] : info->values)
        if (name == s) {
            value = v;
            return;
        }
    std::string names;
    for (auto& [name, v] : info->values) names += (names.empty() ? "" : ", ") + name;
    ctx.Error("\"" + s + "\" is not a value of " + info->name + " (" + names + ")");
}

void WriteEnum(int value, std::type_index type, Writer& w) {
    if (const EnumInfo* info = Registry::Get().FindEnum(type))
        for (auto& [name, v] : info->values)
            if (v == value) return w.String(name);
    // Reached when the enumeration is not registered or no name has this value.
    w.Integer(value);
}

const RecordInfo* RequireRecord(std::type_index type, ReadContext* ctx) {
    const RecordInfo* info = Registry::Get().FindRecord(type);
    // Readers pass a context and get the error; the writing codec passes null, and writes null for
    // the record instead.
    if (!info && ctx) ctx->Error(std::string("record type ") + type.name() + " is not registered");
    return info;
}

void ReadRecordFields(const RecordInfo& info, void* self, const Node& n, ReadContext& ctx) {
    if (!n.IsObject()) return ctx.Error("expected a " + info.name + " record, found " + n.TypeName());
    // Goes through the keys in the data, not the registered fields, so a field the data leaves out
    // keeps its present value. self must point to the record type that info describes, because the
    // field functions cast it back from void.
    for (const NodeMember& m : n.Members()) {
        const std::string& key = *m.key;
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : info.fields)
            if (f.name == key) field = &f;
        // Opened before the test for an unknown field, so that the error's path includes the
        // offending key.
        ReadContext::Scope s(ctx, key);
        if (!field) return ctx.Error("unknown field of " + info.name);
        field->read(self, m.value, ctx);
        if (ctx.Failed()) return;
    }
}

void WriteRecordFields(const RecordInfo& info, const void* self, Writer& w) {
    w.BeginObject();
    for (const FieldInfo& f : info.fields) {
        w.Key(f.name);
        f.write(self, w);
    }
    w.EndObject();
}

void ReadObjectPath(const Node& n, ReadContext& ctx, std::function<void(GameObject*)> assign) {
    if (n.IsNull()) {
        assign(nullptr);
        return;
    }
    if (!n.IsString()) return ctx.Error("expected an object path like \"Archer/Body\", found " + n.TypeName());
    const std::string path = n.AsString();
    // The path is captured as a copy because this runs after the reading call has returned. assign
    // may hold a reference to the field, as the Ref codecs do, so the field must not move before
    // RunDeferred. RunDeferred restores the object and field names first, so errors still name
    // this field.
    ctx.Defer([path, assign = std::move(assign)](ReadContext& c) {
        GameObject* go = c.findObject ? c.findObject(path) : nullptr;
        if (!go) return c.Error("no object \"" + path + "\" in this file");
        assign(go);
    });
}

void WriteObjectRef(const GameObject* go, Writer& w) {
    if (go) w.String(go->Path());
    else w.Null();
}

void ReadTemplate(const Node& n, Template& value, ReadContext& ctx) {
    if (n.IsNull()) {
        value = Template();
        return;
    }
    if (!n.IsString()) return ctx.Error("expected a template reference like \"@templates/arrow\", found " + n.TypeName());
    if (!ctx.loadTemplate) return ctx.Error("templates cannot be referenced here");
    std::string error;
    bool insideTemplate = false;
    if (!ctx.loadTemplate(n.AsString(), value, error, insideTemplate)) {
        // A fault inside the template names its own file; a missing one is this field's fault.
        if (insideTemplate) ctx.FailWith(error);
        else ctx.Error(error);
    }
}

void ReadAssetRef(const Node& n, std::string& resolvedPath, std::string& ref, ReadContext& ctx) {
    if (!n.IsString()) return ctx.Error("expected an asset reference like \"@sounds/hit.wav\", found " + n.TypeName());
    ref = n.AsString();
    std::string error;
    // ref is already set when this fails, so callers must check ctx before using either string.
    if (!ctx.ResolveAsset(ref, resolvedPath, error)) ctx.Error(error);
}

void ReadColor(const Node& n, Color& v, ReadContext& ctx) {
    if (n.IsString()) {
        const std::string s = n.AsString();
        // Turns two hex digits into 0..1. It must run only after the check below, since stoi
        // throws on text without digits. "#ff8000" gives 1, 128/255 (about 0.502) and 0, with
        // alpha 1.
        auto hex = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.f; };
        const bool okLen = s.size() == 7 || s.size() == 9;
        if (!okLen || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            return ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
        v = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f};
        return;
    }
    if (!n.IsArray() || (n.Size() != 3 && n.Size() != 4))
        return ctx.Error("expected a colour [r, g, b, a] or \"#rrggbb\", found " + n.TypeName());
    // The ones supply alpha when the list has three numbers. Components are not limited to 0..1
    // here, and v is set only once all have passed, so an error leaves the old colour.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < n.Size(); ++i) {
        if (!n.At(i).IsNumber()) return ctx.Error("expected colour components as numbers");
        if (!n.At(i).FitsFloat()) return TooLarge(n.At(i), ctx);
        c[i] = static_cast<float>(n.At(i).AsNumber());
    }
    v = {c[0], c[1], c[2], c[3]};
}

void WriteColor(const Color& v, Writer& w) {
    // A colour is written as four numbers even if it was read from hex text or a list of three.
    w.BeginArray();
    w.Number(v.r);
    w.Number(v.g);
    w.Number(v.b);
    w.Number(v.a);
    w.EndArray();
}

}  // namespace platform::data
