/*
 * Opens a hidden SDL window and checks its size, the passing of SDL events to listeners, the quit
 * event, and the fall back to a headless screen when no window can be opened. The event tests push
 * onto SDL's own queue and then run a frame, since that is when the queue is read and the
 * listeners are called.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/screen/Display.h"
#include "platform/screen/SdlEventPump.h"
#include "platform/screen/Screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

class SdlWindowTest : public ::testing::Test {
protected:
    // Held by pointer so that SetUp can choose the video driver first; a plain member would be
    // built before SetUp runs.
    std::unique_ptr<Engine> engine;

    void SetUp() override
    {
        // The final 0 leaves a driver already set in the environment as it is.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine = std::make_unique<Engine>();
        WindowOptions options;
        options.width = 200;
        options.height = 100;
        options.hidden = true;
        // A skip in SetUp also keeps the test body from running, so the tests may count on an open
        // window.
        if (!OpenWindow(options)) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    }
};

SDL_Event UserEvent(int code)
{
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.code = code;
    return event;
}

TEST_F(SdlWindowTest, TheWindowGivesTheScreenItsSize)
{
    EXPECT_TRUE(HasWindow());
    EXPECT_EQ(Screen::WindowWidth(), 200);
    EXPECT_EQ(Screen::WindowHeight(), 100);
}

TEST_F(SdlWindowTest, ListenersGetEveryEventOfTheFrameInOrderUntilRemoved)
{
    std::vector<int> codes;
    const int id = AddSdlEventListener([&codes](const SDL_Event& event) {
        // The window can bring events of its own, so only the pushed ones are noted.
        if (event.type == SDL_USEREVENT) codes.push_back(event.user.code);
    });
    for (int code : {1, 2, 3}) {
        SDL_Event event = UserEvent(code);
        SDL_PushEvent(&event);
    }
    engine->RunFrame();
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 3}));
    RemoveSdlEventListener(id);
    SDL_Event late = UserEvent(4);
    SDL_PushEvent(&late);
    engine->RunFrame();
    EXPECT_EQ(codes.size(), 3u);
}

TEST_F(SdlWindowTest, AListenerMayRemoveItselfWhileBeingCalled)
{
    int calls = 0;
    // The listener needs its own id, which is known only after it has been added. It captures the
    // variable by reference and reads it later, during the frame.
    int id = 0;
    id = AddSdlEventListener([&](const SDL_Event&) {
        ++calls;
        RemoveSdlEventListener(id);
    });
    for (int code : {1, 2}) {
        SDL_Event event = UserEvent(code);
        SDL_PushEvent(&event);
    }
    engine->RunFrame();
    // Two events were waiting, yet the removal in the first call already holds for the second one
    // of the same frame.
    EXPECT_EQ(calls, 1);
}

TEST_F(SdlWindowTest, AQuitEventAsksTheEngineToQuit)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    engine->RunFrame();
    EXPECT_TRUE(engine->QuitRequested());
}

// Restores an environment variable when the test ends.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        // The text is copied, because the pointer from getenv may not survive the setenv below. If
        // the variable was not set, previous_ stays empty and the destructor unsets it again.
        if (const char* old = std::getenv(name)) previous_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnvironment()
    {
        if (previous_) setenv(name_, previous_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(SdlWindowFallbackTest, WithoutADisplayTheScreenStaysHeadlessAndSaysWhy)
{
    // Overwrites the driver that SdlWindowTest may have left in the process. Being declared first,
    // it is restored last, after the engine is gone.
    ScopedEnvironment driver("SDL_VIDEODRIVER", "no_such_display");
    Engine engine;
    ScopedLogCapture log;
    EXPECT_FALSE(OpenWindow(WindowOptions{}));
    EXPECT_FALSE(HasWindow());
    EXPECT_TRUE(log.Contains("headless"));
    engine.RunFrame();
    EXPECT_EQ(Screen::Width(), 1280);
}

}  // namespace
