/*
 * Loads, finds and unloads scenes by name, at once or in the background. The static functions keep
 * no state and forward to the current engine or its SceneLoader. Both kinds of load turn the name
 * into a file, parse it and end in Activate, which builds the roots, makes room for a single load
 * and announces the scene. Background loads wait in loading_, where AfterTasks advances them, and
 * moves into a scene that is still loading wait in heldMoves_ until ApplyHeldMoves finds it.
 */
#include "platform/scene/Scenes.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/ContentReader.h"
#include "platform/resources/ContentRoots.h"

#include <chrono>

namespace {

SceneLoader& Loader() { return Engine::Current().Module<SceneLoader>(); }

std::optional<std::filesystem::path> SceneFile(std::string_view name, std::string& error)
{
    // Checked before the name is joined into a path.
    if (!ContentRoots::IsSafeRelativePath(name)) {
        error = "scene name '" + std::string(name) + "' is not a relative path inside the content";
        return std::nullopt;
    }
    // The extension is appended as text, so a dot in the name survives: "Level.2" becomes
    // Level.2.json.
    auto file = ContentRoots::Find(std::filesystem::path("scenes") / (std::string(name) + ".json"));
    if (!file) error = "no scene named '" + std::string(name) + "' (content/scenes/" + std::string(name) + ".json)";
    return file;
}

} // namespace

// ---- Scenes ----

bool Scenes::Load(std::string_view name, LoadSceneMode mode)
{
    std::string error;
    bool loaded = Load(name, mode, error);
    if (!loaded) Log::Error(error);
    return loaded;
}

bool Scenes::Load(std::string_view name, LoadSceneMode mode, std::string& error)
{
    return Loader().LoadNow(name, mode, error);
}

std::shared_ptr<LoadOperation> Scenes::LoadAsync(std::string_view name, LoadSceneMode mode)
{
    return Loader().StartAsync(name, mode);
}

bool Scenes::Unload(std::string_view name)
{
    Scene* scene = Find(name);
    if (!scene) return false;
    Engine::Current().UnloadScene(*scene);
    return true;
}

Scene* Scenes::Find(std::string_view name) { return Engine::Current().FindScene(name); }
Scene& Scenes::Active() { return Engine::Current().ActiveScene(); }
void Scenes::SetActive(Scene& scene) { Engine::Current().SetActiveScene(scene); }
std::vector<Scene*> Scenes::Loaded() { return Engine::Current().LoadedScenes(); }
bool Scenes::IsLoading(std::string_view name) { return Loader().IsLoading(name); }

void Scenes::KeepAcrossLoads(SceneObject& root)
{
    Engine& engine = Engine::Current();
    engine.MoveRootToScene(root, engine.KeptScene());
}

void Scenes::MoveObjectToScene(SceneObject& root, std::string_view sceneName)
{
    // A loaded scene wins over one still loading under the same name, so the root then moves at
    // once.
    if (Scene* scene = Find(sceneName)) {
        Engine::Current().MoveRootToScene(root, *scene);
        return;
    }
    if (IsLoading(sceneName)) {
        Loader().HoldMove(root, std::string(sceneName));
        return;
    }
    Log::Warning("MoveObjectToScene: no scene named '", sceneName, "' is loaded or loading");
}

std::vector<std::string> Scenes::BuildList(std::string& error)
{
    auto file = ContentRoots::Find("build.json");
    if (!file) {
        error = "content/build.json is missing";
        return {};
    }
    std::optional<Json> document = ContentReader::ReadJsonFile(*file, error);
    if (!document) return {};
    auto scenes = document->is_object() ? document->find("scenes") : document->end();
    // An empty list is refused too, since the first entry is the start-up scene.
    if (!document->is_object() || scenes == document->end() || !scenes->is_array() || scenes->empty()) {
        error = file->string() + ": expected {\"scenes\": [\"<first scene>\", ...]}";
        return {};
    }
    std::vector<std::string> names;
    for (const Json& name : *scenes) {
        // One entry of another type rejects the whole list, so callers get all the names or none.
        if (!name.is_string()) {
            error = file->string() + ": scene names are texts";
            return {};
        }
        names.push_back(name.get<std::string>());
    }
    return names;
}

// ---- SceneLoader ----

bool SceneLoader::LoadNow(std::string_view name, LoadSceneMode mode, std::string& error)
{
    auto file = SceneFile(name, error);
    if (!file) return false;
    std::optional<Json> document = ContentReader::ReadJsonFile(*file, error);
    // When parsing failed, the reader was given error to fill, and Activate is skipped.
    return document && Activate(std::string(name), *document, mode, error);
}

std::shared_ptr<LoadOperation> SceneLoader::StartAsync(std::string_view name, LoadSceneMode mode)
{
    auto operation = std::make_shared<LoadOperation>();
    operation->sceneName_ = std::string(name);
    operation->mode_ = mode;
    operation->startFrame_ = Engine::Current().ClockValues().frame;
    std::string error;
    if (auto file = SceneFile(name, error)) {
        // Reading and parsing are the slow part; they run on a worker, building stays on the main thread.
        operation->parsed_ = std::async(std::launch::async, [path = *file] {
            // The worker has its own copy of the path and returns document and error together
            // through the future, so it writes no field of the operation.
            ParsedScene parsed;
            parsed.document = ContentReader::ReadJsonFile(path, parsed.error);
            return parsed;
        });
    } else {
        // The caller still gets an operation. AfterTasks logs the error and finishes it on a later
        // frame, as with other failed loads.
        operation->error_ = error;
    }
    loading_.push_back(operation);
    return operation;
}

bool SceneLoader::IsLoading(std::string_view name) const
{
    for (const auto& operation : loading_) {
        // An operation stays listed until AfterTasks erases it, so one held back by
        // allowActivation counts as loading.
        if (operation->sceneName_ == name) return true;
    }
    return false;
}

void SceneLoader::HoldMove(SceneObject& root, std::string sceneName) { heldMoves_.push_back({root, std::move(sceneName)}); }

void SceneLoader::AfterTasks()
{
    const uint64_t frame = Engine::Current().ClockValues().frame;
    // The index advances past entries that stay; an erase brings the next one to the same
    // position. Loads started by a listener during Activate are appended and skipped in this pass,
    // as their start frame is the current one.
    for (size_t i = 0; i < loading_.size();) {
        // A copy of the pointer, because loading_ may grow and reallocate while Activate runs.
        std::shared_ptr<LoadOperation> operation = loading_[i];
        // Never inside the frame that started the load.
        if (frame <= operation->startFrame_) {
            ++i;
            continue;
        }
        // Headless runs step a fixed clock so that every run repeats: there the load waits for its
        // worker on the next frame instead of finishing whenever the thread happens to.
        const bool waitForWorker = Engine::Current().Options().fixedFrameDelta;
        // The future is no longer valid after get, and was never set when the name was refused, so
        // this block runs at most once per load. Waiting for zero seconds only polls; with a fixed
        // clock the poll is skipped and get blocks until the worker is done.
        if (operation->parsed_.valid() &&
            (waitForWorker || operation->parsed_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
            ParsedScene parsed = operation->parsed_.get();
            operation->document_ = std::move(parsed.document);
            if (!operation->document_) operation->error_ = parsed.error;
        }
        bool parsed = operation->document_.has_value() || operation->Failed();
        if (!parsed) {
            ++i;
            continue;
        }
        if (!operation->Failed()) {
            // A load that is parsed but held back rests at 0.9 and is looked at again each frame.
            operation->SetProgress(0.9f);
            if (!operation->allowActivation) {
                ++i;
                continue;
            }
            std::string error;
            if (!Activate(operation->sceneName_, *operation->document_, operation->mode_, error)) operation->error_ = error;
            operation->document_.reset();
        }
        // Refused names, unreadable files and failed builds all meet here. Finish is called for
        // them too, so nobody waits on a failed load forever; Failed tells the outcomes apart.
        if (operation->Failed()) Log::Error(operation->error_);
        operation->Finish();
        loading_.erase(loading_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    ApplyHeldMoves();
}

bool SceneLoader::Activate(const std::string& name, const Json& document, LoadSceneMode mode, std::string& error)
{
    // Building comes before any change to the engine, so a broken document leaves the loaded
    // scenes as they were. Success is judged by error staying empty, not by the roots, so a scene
    // without roots still loads.
    std::vector<std::unique_ptr<SceneObject>> roots = ContentReader::BuildScene(document, "content/scenes/" + name + ".json", error);
    if (!error.empty()) return false;

    Engine& engine = Engine::Current();
    if (mode == LoadSceneMode::Single) {
        for (Scene* scene : engine.LoadedScenes()) {
            if (scene != engine.KeptSceneIfAny()) engine.UnloadScene(*scene);
        }
    }
    Scene& scene = engine.CreateScene(name);
    // Done before the roots are adopted, so anything adoption sets off already finds the new scene
    // active. An additive load leaves the active scene alone.
    if (mode == LoadSceneMode::Single) engine.SetActiveScene(scene);
    for (auto& root : roots) scene.Adopt(std::move(root));
    // Comes before the listeners and the notification, so they find the held roots already in
    // place.
    ApplyHeldMoves();
    Log::Info("scene '", name, "' loaded", mode == LoadSceneMode::Additive ? " (additive)" : "");
    if (mode == LoadSceneMode::Single) {
        // A copy: a listener may add or remove listeners.
        const auto listeners = singleLoadListeners_;
        // A listener removed during this round is still called, and one added waits for the next
        // single load.
        for (const auto& [id, listener] : listeners) listener();
    }
    sceneLoaded_.Send(name);
    return true;
}

int SceneLoader::AddSingleLoadListener(std::function<void()> listener)
{
    // Numbers count up from 1 and are not reused after a removal, so an old number cannot remove a
    // newer listener.
    singleLoadListeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void SceneLoader::RemoveSingleLoadListener(int id)
{
    std::erase_if(singleLoadListeners_, [id](const auto& entry) { return entry.first == id; });
}

void SceneLoader::ApplyHeldMoves()
{
    // True drops the entry, either because its root is gone or because the move is done. An entry
    // whose scene is not found stays, even after its load failed, and is carried out once a scene
    // of that name is loaded.
    std::erase_if(heldMoves_, [](const HeldMove& move) {
        if (!move.root) return true;
        Scene* scene = Scenes::Find(move.sceneName);
        if (!scene) return false;
        Engine::Current().MoveRootToScene(*move.root, *scene);
        return true;
    });
}
