/*
 * Stores a material's properties by name and reads a whole material from JSON. Three well-known
 * names go to dedicated members and the others to maps, one per value type. The reader fills a new
 * material through ReadMember and ReadNamed, stops at the first error and hands the result over
 * only when everything was read.
 */
#include "platform/render/Material.h"

namespace {
constexpr std::string_view ColorName = "_Color";
constexpr std::string_view EmissionName = "_EmissionColor";
constexpr std::string_view MainTextureName = "_MainTex";
}  // namespace

void Material::SetFloat(std::string_view property, float value) { floats_.insert_or_assign(std::string(property), value); }

float Material::GetFloat(std::string_view property) const
{
    auto found = floats_.find(property);
    return found != floats_.end() ? found->second : 0.0f;
}

void Material::SetColor(std::string_view property, Color value)
{
    if (property == ColorName) color = value;
    else if (property == EmissionName) emission = value;
    else colors_.insert_or_assign(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const
{
    if (property == ColorName) return color;
    if (property == EmissionName) return emission;
    auto found = colors_.find(property);
    return found != colors_.end() ? found->second : Color::white;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture)
{
    if (property == MainTextureName) mainTexture = std::move(texture);
    else textures_.insert_or_assign(std::string(property), std::move(texture));
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const
{
    if (property == MainTextureName) return mainTexture;
    auto found = textures_.find(property);
    return found != textures_.end() ? found->second : nullptr;
}

bool Material::HasProperty(std::string_view property) const
{
    // The well-known names count as present even when the main texture is null.
    if (property == ColorName || property == EmissionName || property == MainTextureName) return true;
    return floats_.contains(property) || colors_.contains(property) || textures_.contains(property);
}

namespace {

// A missing key is no error and leaves the member at its default. On failure the key is put before
// the message, so nested errors read as a path.
template <class T> bool ReadMember(const Json& json, const char* key, T& member, ReadContext& context, std::string& error)
{
    auto found = json.find(key);
    if (found == json.end()) return true;
    if (FieldCodec<T>::Read(member, *found, context, error)) return true;
    error = std::string(key) + ": " + error;
    return false;
}

// T appears in no parameter, so the caller must name it; Set is deduced. A bad value is reported
// with its property, as in "colors._SpecColor: ...".
template <class T, class Set>
bool ReadNamed(const Json& json, const char* key, ReadContext& context, std::string& error, Set set)
{
    auto found = json.find(key);
    if (found == json.end()) return true;
    if (!found->is_object()) return error = std::string(key) + ": expected an object of names", false;
    for (const auto& [property, value] : found->items()) {
        T read{};
        if (!FieldCodec<T>::Read(read, value, context, error)) {
            error = std::string(key) + "." + property + ": " + error;
            return false;
        }
        set(property, read);
    }
    return true;
}

}  // namespace

bool FieldCodec<MaterialPtr>::Read(MaterialPtr& value, const Json& json, ReadContext& context, std::string& error)
{
    if (json.is_null()) {
        value.reset();
        return true;
    }
    if (!json.is_object()) return error = "expected a material object or null", false;
    // Built aside, so a failed read leaves the caller's value as it was.
    auto material = std::make_shared<Material>();
    if (!ReadMember(json, "name", material->name, context, error)) return false;
    if (!ReadMember(json, "shader", material->shader, context, error)) return false;
    if (!ReadMember(json, "color", material->color, context, error)) return false;
    if (!ReadMember(json, "emission", material->emission, context, error)) return false;
    if (!ReadMember(json, "mainTextureScale", material->mainTextureScale, context, error)) return false;
    if (!ReadMember(json, "mainTextureOffset", material->mainTextureOffset, context, error)) return false;
    if (!ReadMember(json, "mainTexture", material->mainTexture, context, error)) return false;
    if (!ReadNamed<float>(json, "floats", context, error, [&](const std::string& n, float v) { material->SetFloat(n, v); }))
        return false;
    // Goes through SetColor after the members are read, so "_Color" in this object replaces what
    // "color" gave, and "_EmissionColor" does the same for "emission".
    if (!ReadNamed<Color>(json, "colors", context, error, [&](const std::string& n, Color v) { material->SetColor(n, v); }))
        return false;
    value = std::move(material);
    return true;
}
