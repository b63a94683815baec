#pragma once

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/EngineModule.h"
#include "platform/engine/Field.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Ref.h"

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Scene;
class SceneObject;

enum class LoadSceneMode { Single, Additive };

struct ParsedScene {
    std::optional<Json> document;
    std::string error;
};

// A scene load in the background. It reads and parses on a worker, then waits for
// allowActivation before it builds the scene on the main thread, always on a later frame.
class LoadOperation : public AsyncOperation {
public:
    bool allowActivation = true;
    const std::string& SceneName() const { return sceneName_; }
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

private:
    friend class SceneLoader;
    std::string sceneName_;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    uint64_t startFrame_ = 0;
    std::future<ParsedScene> parsed_;
    std::optional<Json> document_;
    std::string error_;
};

// Scene loading by name: "Maps/Cities/Amsterdam" is content/scenes/Maps/Cities/Amsterdam.json.
class Scenes {
public:
    // Loads at once. A single load replaces every scene but the kept one; the replaced scenes stop
    // at once and their objects go at the end of the frame. False (and a log line) on a broken file.
    static bool Load(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static bool Load(std::string_view name, LoadSceneMode mode, std::string& error);
    static std::shared_ptr<LoadOperation> LoadAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads a scene; not awaited. False when no such scene is loaded.
    static bool Unload(std::string_view name);

    static Scene* Find(std::string_view name);
    static Scene& Active();
    static void SetActive(Scene& scene);
    static std::vector<Scene*> Loaded();
    static bool IsLoading(std::string_view name);

    // Moves a root object into the scene of objects kept across loads.
    static void KeepAcrossLoads(SceneObject& root);
    // Moves a root object into a named scene; when that scene is still loading, the move happens
    // once it is loaded.
    static void MoveObjectToScene(SceneObject& root, std::string_view sceneName);

    // The scenes of the build, in order (content/build.json); the first is the start-up scene.
    static std::vector<std::string> BuildList(std::string& error);
};

// The per-engine side of scene loading: background loads and held moves.
class SceneLoader : public EngineModule {
public:
    void AfterTasks() override;

    std::shared_ptr<LoadOperation> StartAsync(std::string_view name, LoadSceneMode mode);
    bool LoadNow(std::string_view name, LoadSceneMode mode, std::string& error);
    bool IsLoading(std::string_view name) const;
    void HoldMove(SceneObject& root, std::string sceneName);

    // Called after each single load has replaced the scenes (additive loads leave the screen as it
    // is). The number returned removes the listener again.
    int AddSingleLoadListener(std::function<void()> listener);
    void RemoveSingleLoadListener(int id);
    // Every load, single or additive, once its scene is built and its held moves are done: the
    // scene's name.
    Notification<std::string>& SceneLoaded() { return sceneLoaded_; }

private:
    bool Activate(const std::string& name, const Json& document, LoadSceneMode mode, std::string& error);
    void ApplyHeldMoves();

    std::vector<std::shared_ptr<LoadOperation>> loading_;
    struct HeldMove {
        Ref<SceneObject> root;
        std::string sceneName;
    };
    std::vector<HeldMove> heldMoves_;
    std::vector<std::pair<int, std::function<void()>>> singleLoadListeners_;
    int nextListenerId_ = 1;
    Notification<std::string> sceneLoaded_;
};
