/*
 * Turns JSON content into detached scene object trees or settings assets, or into an error text
 * that says where the mistake lies. The Build methods take a parsed document; for scene objects
 * they walk it with ReadObject, which calls itself for children and ReadComponent for components.
 * One FileContext goes along on the whole walk and collects references between objects, since an
 * object named in the file may not be built yet. ResolveAll assigns them once the last object
 * exists. A failure gives up the whole file: what was built so far is destroyed and the caller
 * gets only the error.
 */
#include "platform/resources/ContentReader.h"

#include "platform/engine/ComponentType.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/Asset.h"
#include "platform/resources/Resources.h"

#include <fstream>
#include <sstream>

namespace {

// Resolves references within one file once all of its objects exist.
class FileContext : public ReadContext {
public:
    // Here where is a copy taken when the reference is met; by the time it is resolved, the
    // context's own where has moved on to other fields.
    struct Pending {
        std::string path;
        std::function<bool(Object*)> assign;
        std::string where;
    };

    std::string where; // object path, component and field being read, for messages
    // Not owned: the Build methods hold the roots. FindPath sees only those added so far, so they
    // must all be in before ResolveAll runs.
    std::vector<SceneObject*> roots;
    std::vector<Pending> pending;

    void DeferReference(std::string path, std::function<bool(Object*)> assign) override
    {
        pending.push_back({std::move(path), std::move(assign), where});
    }

    // Loads at once instead of deferring, because the asset lies in a file of its own. This form
    // of Load logs a broken file itself, so the caller sees only none.
    Object* LoadAsset(std::string_view resourcePath) override { return Resources::Load(resourcePath); }

    // For "/Yard/Gate/Lamp" the leading slash goes, a root named "Yard" is picked and its
    // transform is asked for "Gate/Lamp". Root names may repeat: when the first "Yard" has no such
    // child, the next one is tried. A bare "Yard" gives the first root of that name.
    SceneObject* FindPath(std::string_view path) const
    {
        while (!path.empty() && path.front() == '/') path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        for (SceneObject* root : roots) {
            if (root->name != rootName) continue;
            if (slash == std::string_view::npos) return root;
            if (Transform* found = root->transform().Find(path.substr(slash + 1))) return &found->Owner();
        }
        return nullptr;
    }

    bool ResolveAll(std::string& error)
    {
        for (Pending& p : pending) {
            SceneObject* target = FindPath(p.path);
            // The comma operator sets error and then yields false; the readers below report
            // failures in the same way.
            if (!target) return error = p.where + ": reference '" + p.path + "' names no object in the file", false;
            if (!p.assign(target)) {
                return error = p.where + ": reference '" + p.path + "' is not of the field's kind", false;
            }
        }
        return true;
    }
};

// An absent key leaves that part of the transform as the new object has it, so content states only
// what differs.
bool ReadTransform(SceneObject& object, const Json& json, std::string& error)
{
    float values[3];
    if (auto p = json.find("position"); p != json.end()) {
        if (!ReadFloats(*p, values, 3, 3, error)) return error = "position: " + error, false;
        object.transform().SetLocalPosition({values[0], values[1], values[2]});
    }
    if (auto r = json.find("rotation"); r != json.end()) {
        if (!ReadFloats(*r, values, 3, 3, error)) return error = "rotation: " + error, false;
        // Content gives three Euler angles, while the transform takes a quaternion.
        object.transform().SetLocalRotation(Quaternion::FromEuler(values[0], values[1], values[2]));
    }
    if (auto s = json.find("scale"); s != json.end()) {
        if (!ReadFloats(*s, values, 3, 3, error)) return error = "scale: " + error, false;
        object.transform().SetLocalScale({values[0], values[1], values[2]});
    }
    return true;
}

// Fills the component first and attaches it last, so after a bad field the object never gets a
// half-read component. context.where must already name the object, as ReadObject sees to.
bool ReadComponent(SceneObject& object, const Json& json, FileContext& context, std::string& error)
{
    // On a value that isn't a JSON object, find gives end() rather than throwing, so looking up
    // before the is_object test does no harm.
    auto typeName = json.find("type");
    if (!json.is_object() || typeName == json.end() || !typeName->is_string()) {
        return error = "a component needs a \"type\"", false;
    }
    const std::string& name = typeName->get_ref<const std::string&>();
    const ComponentType* type = ComponentRegistry::Find(name);
    if (!type) return error = "unknown component type '" + name + "'", false;

    std::unique_ptr<Component> component = type->create();
    for (const auto& [key, value] : json.items()) {
        if (key == "type") continue;
        // Taken before the field lookup, so a component type's own field called "enabled" can't be
        // reached from content.
        if (key == "enabled") {
            if (!value.is_boolean()) return error = "component '" + name + "': \"enabled\" expected true or false", false;
            component->SetEnabled(value.get<bool>());
            continue;
        }
        const FieldInfo* field = type->FindField(key);
        if (!field) return error = "component '" + name + "': unknown field '" + key + "'", false;
        // The place grows for this one read and is put back after it, on failure too, or the next
        // field's place would be tacked onto this one's. A reference deferred meanwhile keeps, for
        // example, "object 'Yard/Gate': component 'Door': field 'target'".
        const std::string saved = context.where;
        context.where = saved + ": component '" + name + "': field '" + key + "'";
        std::string fieldError;
        bool ok = field->read(field->fromComponent(*component), value, context, fieldError);
        context.where = saved;
        if (!ok) return error = "component '" + name + "': field '" + key + "': " + fieldError, false;
    }
    object.AddComponent(std::move(component), type, type->hooks);
    return true;
}

// Builds one object and everything below it. The result owns the whole tree, so returning none at
// any depth destroys what was made on the way. parentPath is empty for a root.
std::unique_ptr<SceneObject> ReadObject(const Json& json, const std::string& parentPath, FileContext& context,
                                        std::string& error)
{
    if (!json.is_object()) return error = (parentPath.empty() ? "" : "object '" + parentPath + "': ") + "expected an object", nullptr;
    std::string name = "Object";
    if (auto n = json.find("name"); n != json.end()) {
        if (!n->is_string()) return error = "object under '" + parentPath + "': \"name\" expected a text", nullptr;
        name = n->get<std::string>();
    }
    // Used in messages only: "Gate" under "Yard" is "Yard/Gate". Siblings of the same name share a
    // path.
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    auto fail = [&](const std::string& what) {
        error = "object '" + path + "': " + what;
        return nullptr;
    };

    auto object = SceneObject::CreateDetached(name);
    // This pass turns down unknown keys, so a misspelt "postion" stops the file instead of being
    // passed over. Keys with readers of their own are skipped here and read further down.
    for (const auto& [key, value] : json.items()) {
        if (key == "name" || key == "position" || key == "rotation" || key == "scale" || key == "components" ||
            key == "children") {
            continue;
        }
        if (key == "tag") {
            if (!value.is_string()) return fail("\"tag\" expected a text");
            object->tag = value.get<std::string>();
        } else if (key == "layer") {
            // The integer test must come first: get<int> would cut 2.5 down to 2 and would throw
            // on a text.
            if (!value.is_number_integer() || value.get<int>() < 0 || value.get<int>() >= LayerCount) {
                return fail("\"layer\" expected a whole number from 0 to 31");
            }
            object->layer = value.get<int>();
        } else if (key == "active") {
            if (!value.is_boolean()) return fail("\"active\" expected true or false");
            object->SetActive(value.get<bool>());
        } else {
            return fail("unknown key '" + key + "'");
        }
    }
    std::string transformError;
    if (!ReadTransform(*object, json, transformError)) return fail(transformError);

    if (auto components = json.find("components"); components != json.end()) {
        if (!components->is_array()) return fail("\"components\" expected an array");
        for (const Json& component : *components) {
            context.where = "object '" + path + "'";
            std::string componentError;
            if (!ReadComponent(*object, component, context, componentError)) return fail(componentError);
        }
    }
    if (auto children = json.find("children"); children != json.end()) {
        if (!children->is_array()) return fail("\"children\" expected an array");
        for (const Json& child : *children) {
            auto built = ReadObject(child, path, context, error);
            // The child has already put its full path into error; going through fail would add the
            // parent's path in front of it.
            if (!built) return nullptr;
            object->AdoptChild(std::move(built));
        }
    }
    return object;
}

std::string Prefixed(std::string_view fileLabel, const std::string& error) { return std::string(fileLabel) + ": " + error; }

} // namespace

std::optional<Json> ContentReader::ParseJson(std::string_view text, std::string_view fileLabel, std::string& error)
{
    // The JSON library reports syntax errors (and numbers too large for a double) by throwing; this
    // is the one place that turns them into text.
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& failure) {
        error = Prefixed(fileLabel, std::string("malformed JSON: ") + failure.what());
        return std::nullopt;
    }
}

std::optional<Json> ContentReader::ReadJsonFile(const std::filesystem::path& file, std::string& error)
{
    // Binary mode keeps the bytes as they are, so positions in parse errors match the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": can't be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseJson(text.str(), file.string(), error);
}

// An empty "objects" array is valid and gives an empty list with error untouched, so callers tell
// it from a failure by error, not by the list.
std::vector<std::unique_ptr<SceneObject>> ContentReader::BuildScene(const Json& document, std::string_view fileLabel,
                                                                     std::string& error)
{
    std::vector<std::unique_ptr<SceneObject>> roots;
    auto objects = document.is_object() ? document.find("objects") : document.end();
    if (!document.is_object() || objects == document.end() || !objects->is_array()) {
        error = Prefixed(fileLabel, "a scene file is {\"objects\": [...]}");
        return {};
    }
    FileContext context;
    for (const Json& json : *objects) {
        auto root = ReadObject(json, "", context, error);
        if (!root) {
            error = Prefixed(fileLabel, error);
            return {};
        }
        // The plain pointer stays good after the move and when the vector grows, since only the
        // unique_ptr changes place, not the object.
        context.roots.push_back(root.get());
        roots.push_back(std::move(root));
    }
    // Runs after the loop, so the first root may refer to something inside the last one.
    if (!context.ResolveAll(error)) {
        error = Prefixed(fileLabel, error);
        return {};
    }
    return roots;
}

// The document itself is the root object. References start with the root's own name: in a template
// "Truck", its child is "Truck/Wheel", not "Wheel".
std::unique_ptr<SceneObject> ContentReader::BuildTemplate(const Json& document, std::string_view fileLabel,
                                                          std::string& error)
{
    FileContext context;
    auto root = ReadObject(document, "", context, error);
    if (!root) {
        error = Prefixed(fileLabel, error);
        return nullptr;
    }
    context.roots.push_back(root.get());
    if (!context.ResolveAll(error)) {
        error = Prefixed(fileLabel, error);
        return nullptr;
    }
    return root;
}

bool ContentReader::IsSettingsAsset(const Json& document)
{
    // The two keys are enough to tell the kinds apart, because ReadObject accepts neither of them
    // on a scene object.
    return document.is_object() && document.contains("type") && document.contains("fields");
}

std::unique_ptr<Asset> ContentReader::BuildSettingsAsset(const Json& document, std::string_view fileLabel,
                                                         std::string& error)
{
    // Call this only after IsSettingsAsset has said yes: operator[] on a const Json requires the
    // key to exist.
    const Json& typeName = document["type"];
    const AssetType* type = typeName.is_string() ? AssetRegistry::Find(typeName.get<std::string>()) : nullptr;
    if (!type) {
        error = Prefixed(fileLabel, "unknown settings asset type " + typeName.dump());
        return nullptr;
    }
    std::unique_ptr<Asset> asset = type->create();
    FileContext context;
    std::string fieldError;
    // Wrapping the type's name and fields as a record lets the general record reader fill the
    // asset. type->self turns the Asset into a pointer to the concrete type, which is what the
    // fields work on.
    RecordType record{type->name, type->fields};
    if (!ReadRecordFields(record, type->self(*asset), document["fields"], context, fieldError)) {
        error = Prefixed(fileLabel, "asset '" + type->name + "': " + fieldError);
        return nullptr;
    }
    // There are no roots here to search, so a deferred reference could never be assigned.
    // References to other assets go through LoadAsset and don't end up in pending.
    if (!context.pending.empty()) {
        error = Prefixed(fileLabel, "a settings asset can't refer to scene objects");
        return nullptr;
    }
    return asset;
}
