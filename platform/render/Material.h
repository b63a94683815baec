#pragma once

#include "platform/engine/Field.h"
#include "platform/engine/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

// How a surface looks: a shader name, a colour, an emission, a main texture and named
// properties the shaders read. The well-known names "_Color", "_EmissionColor" and "_MainTex"
// reach the dedicated members, so game code may use either.
// Materials are shared between renderers; MeshRenderer::GetMaterial makes a copy of its own.
class Material final : public Object {
public:
    static constexpr std::string_view DefaultShader = "Standard";

    Material() = default;
    explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}
    // All properties copied; the copy is a new object.
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    std::string shader{DefaultShader};
    Color color = Color::white;
    Color emission = Color::black;
    std::shared_ptr<Texture> mainTexture;
    Vector2 mainTextureScale = Vector2::one;
    Vector2 mainTextureOffset = Vector2::zero;

    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;  // 0 when unset
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property) const;  // white when unset, black for the emission
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    const std::map<std::string, float, std::less<>>& Floats() const { return floats_; }
    const std::map<std::string, Color, std::less<>>& Colors() const { return colors_; }

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

// Content writes a material inline:
//   {"shader": "Standard", "color": [1, 0, 0], "emission": [0, 0, 0], "mainTexture": {"asset": "Flags/flag_3"},
//    "floats": {"_WaveSpeed": 1}, "colors": {"_SpecColor": "#FFFFFF"}}
// or null for none. Each renderer that reads one gets a material of its own.
template <> struct FieldCodec<MaterialPtr> {
    static bool Read(MaterialPtr& value, const Json& json, ReadContext& context, std::string& error);
    static void Visit(MaterialPtr&, const ObjectVisitor&) {}
};
