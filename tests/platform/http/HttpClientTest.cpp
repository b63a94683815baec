// The client in an engine against a loopback server on a thread of this process.
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/http/Http.h"
#include "platform/http/HttpModule.h"

#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testhttp::Reply;

std::string AllByteValues()
{
    std::string bytes;
    for (int repeat = 0; repeat < 40; ++repeat) {
        for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

size_t LineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

Reply Answer(int status, std::string body, testhttp::Headers headers = {})
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers = std::move(headers);
    return reply;
}

Reply OfKind(Reply::Kind kind, std::string body = {})
{
    Reply reply;
    reply.kind = kind;
    reply.body = std::move(body);
    return reply;
}

Reply RedirectTo(int status, const std::string& target) { return Answer(status, "moved", {{"Location", target}}); }

// A component whose task waits for a download, as the game's own tasks do.
class DownloadWaiter : public Component {
public:
    // Counted outside the component, so that it can be read after the component is gone.
    Task Download(std::string address, int& resumptions)
    {
        auto request = Http::Get(std::move(address));
        co_await request;
        ++resumptions;
    }
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Listening()); }

    // Frames until the request is done, a little real time apart; the frames it took.
    int RunUntilDone(const HttpRequest& request, std::chrono::seconds limit = 20s)
    {
        return RunUntil([&] { return request.IsDone(); }, limit);
    }
    template <class F> int RunUntil(F&& condition, std::chrono::seconds limit = 20s)
    {
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        int frames = 0;
        while (!condition() && std::chrono::steady_clock::now() < giveUp) {
            engine->RunFrame();
            ++frames;
            std::this_thread::sleep_for(2ms);
        }
        return frames;
    }

    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    testhttp::LocalHttpServer server;
};

TEST_F(HttpClientTest, AGetReturnsTheBodyByteExact)
{
    const std::string bytes = AllByteValues();
    server.Set("/ad.txt", Answer(200, bytes));
    auto request = Http::Get(server.Url("/ad.txt"));
    EXPECT_FALSE(request->IsDone());
    RunUntilDone(*request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(request->Succeeded());
    EXPECT_EQ(request->status, 200);
    EXPECT_EQ(request->error, "");
    EXPECT_EQ(Text(request->body), bytes);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/ad.txt");
    EXPECT_EQ(requests[0].Header("Cookie"), "");
    EXPECT_EQ(requests[0].Header("Authorization"), "");
}

TEST_F(HttpClientTest, AnErrorStatusIsKeptWithItsBodyAndLoggedOnceWithoutTheQuery)
{
    for (int status : {404, 500}) {
        server.Set("/status", Answer(status, "sorry"));
        ScopedLogCapture log;
        auto request = Http::Get(server.Url("/status?token=secret"));
        RunUntilDone(*request);
        ASSERT_TRUE(request->IsDone()) << status;
        EXPECT_FALSE(request->Succeeded()) << status;
        EXPECT_EQ(request->status, status);
        EXPECT_EQ(request->error, "");
        EXPECT_EQ(Text(request->body), "sorry");
        EXPECT_EQ(LineCount(log.Text()), 1u) << log.Text();
        EXPECT_TRUE(log.Contains("GET " + server.Url("/status"))) << log.Text();
        EXPECT_TRUE(log.Contains(std::to_string(status))) << log.Text();
        EXPECT_FALSE(log.Contains("secret")) << log.Text();
    }
}

TEST_F(HttpClientTest, AFormArrivesAsItsPartsInOrderWithoutWaitingForAContinue)
{
    server.Set("/upload.php", Answer(200, "ok"));
    std::vector<uint8_t> picture = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, '\r', '\n', '-', '-', 0x00, 0xFF, 0xD9};
    HttpForm form;
    form.AddField("action", "Upload Image");
    form.AddFile("file", "player_1700000000.jpg", "image/jpg", picture);
    form.AddField("id", "");
    auto request = Http::PostForm(server.Url("/upload.php"), form);
    RunUntilDone(*request);
    ASSERT_TRUE(request->Succeeded()) << request->error;

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const testhttp::RecordedRequest& seen = requests[0];
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.Header("Expect"), "");
    const auto parts = testhttp::ParseMultipart(seen.Header("Content-Type"), seen.body);
    ASSERT_EQ(parts.size(), 3u) << seen.body;
    EXPECT_EQ(parts[0].name, "action");
    EXPECT_FALSE(parts[0].hasFileName);
    EXPECT_EQ(parts[0].bytes, "Upload Image");
    EXPECT_EQ(parts[1].name, "file");
    EXPECT_EQ(parts[1].fileName, "player_1700000000.jpg");
    EXPECT_EQ(parts[1].contentType, "image/jpg");
    EXPECT_EQ(parts[1].bytes, Text(picture));
    EXPECT_EQ(parts[2].name, "id");
    EXPECT_FALSE(parts[2].hasFileName);
    EXPECT_EQ(parts[2].bytes, "");
}

TEST_F(HttpClientTest, ALostOrRefusedConnectionIsAnErrorWithoutStatusOrBody)
{
    server.Set("/cut", OfKind(Reply::Kind::DropHalfway, std::string(4000, 'x')));
    // A port nobody listens on: taken from the system, then let go.
    std::string nobody;
    {
        testhttp::LocalHttpServer gone;
        nobody = gone.Url("/ad.txt");
    }
    for (const std::string& address : {server.Url("/cut"), nobody}) {
        ScopedLogCapture log;
        auto request = Http::Get(address);
        RunUntilDone(*request);
        ASSERT_TRUE(request->IsDone()) << address;
        EXPECT_NE(request->error, "") << address;
        EXPECT_EQ(request->status, 0);
        EXPECT_TRUE(request->body.empty());
        EXPECT_FALSE(request->Succeeded());
        EXPECT_EQ(LineCount(log.Text()), 1u) << log.Text();
    }
}

TEST_F(HttpClientTest, AStalledServerTimesOutWhileTheFramesGoOn)
{
    server.Set("/stall", OfKind(Reply::Kind::Stall));
    HttpLimits limits;
    limits.timeoutSeconds = 1.0f;
    auto request = Http::Get(server.Url("/stall"), limits);
    const int frames = RunUntilDone(*request);
    ASSERT_TRUE(request->IsDone());
    EXPECT_NE(request->error.find("timed out"), std::string::npos) << request->error;
    EXPECT_EQ(request->status, 0);
    // A second of stall at a couple of milliseconds a frame: a loop that waited on the network
    // would have run a handful of frames at most.
    EXPECT_GT(frames, 50);
}

TEST_F(HttpClientTest, AnAnswerAboveTheCapFailsAndKeepsNoBytesWhetherItsLengthIsDeclaredOrNot)
{
    HttpLimits limits;
    limits.maxBodyBytes = 1024;
    for (bool declared : {true, false}) {
        Reply atCap = Answer(200, std::string(1024, 'a'));
        atCap.declareLength = declared;
        Reply aboveCap = Answer(200, std::string(1025, 'b'));
        aboveCap.declareLength = declared;
        server.Set("/at", atCap);
        server.Set("/above", aboveCap);

        auto fits = Http::Get(server.Url("/at"), limits);
        auto tooLarge = Http::Get(server.Url("/above"), limits);
        RunUntil([&] { return fits->IsDone() && tooLarge->IsDone(); });
        EXPECT_TRUE(fits->Succeeded()) << declared << " " << fits->error;
        EXPECT_EQ(fits->body.size(), 1024u);
        EXPECT_EQ(tooLarge->error, "response too large") << declared;
        EXPECT_TRUE(tooLarge->body.empty());
        EXPECT_FALSE(tooLarge->Succeeded());
    }
}

TEST_F(HttpClientTest, TheDefaultCapIsEightMebibytes)
{
    const size_t cap = 8u * 1024u * 1024u;
    server.Set("/big", Answer(200, std::string(cap + 1, 'z')));
    auto request = Http::Get(server.Url("/big"));
    RunUntilDone(*request);
    EXPECT_EQ(request->error, "response too large");
}

TEST_F(HttpClientTest, RefusedAddressesFailAtOnceWithoutAConnection)
{
    const std::string port = std::to_string(server.Port());
    const std::vector<std::string> refused = {"http://10.0.0.1:" + port + "/x", "http://localhost.example.com:" + port + "/",
                                              "ftp://127.0.0.1:" + port + "/", "not a url", "",
                                              "http://user:pw@127.0.0.1:" + port + "/"};
    for (const std::string& address : refused) {
        ScopedLogCapture log;
        auto request = Http::Get(address);
        ASSERT_TRUE(request->IsDone()) << address;
        EXPECT_EQ(request->error.rfind("refused", 0), 0u) << address << ": " << request->error;
        EXPECT_EQ(request->status, 0);
        EXPECT_EQ(LineCount(log.Text()), 1u) << log.Text();
        EXPECT_FALSE(log.Contains("pw@")) << log.Text();
    }
    EXPECT_EQ(engine->Module<HttpModule>().OpenRequests(), 0u);
    engine->RunFrames(5);
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(HttpClientTest, RedirectsAreFollowedUnderTheSameRuleAndAtMostThreeTimes)
{
    server.Set("/elsewhere", RedirectTo(302, "http://example.com/ad.png"));
    server.Set("/hop1", RedirectTo(301, server.Url("/hop2")));
    server.Set("/hop2", RedirectTo(307, "/hop3"));
    server.Set("/hop3", RedirectTo(308, server.Url("/final")));
    server.Set("/final", Answer(200, "arrived"));
    server.Set("/hop0", RedirectTo(302, server.Url("/hop1")));

    auto refused = Http::Get(server.Url("/elsewhere"));
    auto threeHops = Http::Get(server.Url("/hop1"));
    auto fourHops = Http::Get(server.Url("/hop0"));
    RunUntil([&] { return refused->IsDone() && threeHops->IsDone() && fourHops->IsDone(); });

    EXPECT_EQ(refused->error.rfind("redirect refused", 0), 0u) << refused->error;
    EXPECT_EQ(refused->status, 0);
    EXPECT_TRUE(threeHops->Succeeded()) << threeHops->error;
    EXPECT_EQ(Text(threeHops->body), "arrived");
    EXPECT_EQ(fourHops->error, "too many redirects");
    // The refused target never saw a request: only the loopback server answered, 1 + 4 + 4 times.
    EXPECT_EQ(server.Requests().size(), 9u);
}

TEST_F(HttpClientTest, AFormSentOnBySeeOtherIsFetchedWithAGet)
{
    server.Set("/upload.php", RedirectTo(303, server.Url("/thanks")));
    server.Set("/thanks", Answer(200, "thanks"));
    HttpForm form;
    form.AddField("action", "Upload Image");
    auto request = Http::PostForm(server.Url("/upload.php"), form);
    RunUntilDone(*request);
    ASSERT_TRUE(request->Succeeded()) << request->error;
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_EQ(seen[1].body, "");
}

TEST_F(HttpClientTest, AWaiterDestroyedMidRequestIsNeverResumedAndItsRequestStops)
{
    server.Set("/stall", OfKind(Reply::Kind::Stall));
    server.Set("/slow", Answer(200, "late"));
    int resumptions = 0;
    for (const char* path : {"/stall", "/slow"}) {
        DownloadWaiter& waiter = SceneObject::Create("promotion").AddComponent<DownloadWaiter>();
        waiter.StartTask(waiter.Download(server.Url(path), resumptions));
        engine->RunFrame();
        EXPECT_EQ(engine->Module<HttpModule>().OpenRequests(), 1u) << path;
        // At once: a queued destroy waits for the end of the next frame, by when a quick answer
        // may have come and resumed a waiter that was still alive.
        DestroyNow(&waiter.Owner());
        engine->RunFrames(3);
        EXPECT_EQ(engine->Module<HttpModule>().OpenRequests(), 0u) << path;
    }
    RunUntil([&] { return server.Requests().size() == 2; }, 2s);
    engine->RunFrames(10);
    EXPECT_EQ(resumptions, 0);

    // The same wait on a living object does resume.
    DownloadWaiter& waiter = SceneObject::Create("promotion").AddComponent<DownloadWaiter>();
    waiter.StartTask(waiter.Download(server.Url("/slow"), resumptions));
    RunUntil([&] { return resumptions == 1; });
    EXPECT_EQ(resumptions, 1);
}

TEST_F(HttpClientTest, TheEnginesEndAbortsOpenRequestsAndResumesNothing)
{
    server.Set("/stall", OfKind(Reply::Kind::Stall));
    int resumptions = 0;
    DownloadWaiter& waiter = SceneObject::Create("promotion").AddComponent<DownloadWaiter>();
    waiter.StartTask(waiter.Download(server.Url("/stall"), resumptions));
    auto held = Http::Get(server.Url("/stall"));
    RunUntil([&] { return server.Requests().size() == 2; });
    ScopedLogCapture log;
    engine.reset();
    ASSERT_TRUE(held->IsDone());
    EXPECT_NE(held->error.find("aborted"), std::string::npos) << held->error;
    EXPECT_EQ(held->status, 0);
    EXPECT_EQ(LineCount(log.Text()), 1u) << log.Text();
    EXPECT_EQ(resumptions, 0);
}

TEST_F(HttpClientTest, TwoRequestsAtOnceEachFinishWithTheirOwnBody)
{
    server.Set("/stall", OfKind(Reply::Kind::Stall));
    server.Set("/a", Answer(200, std::string(100000, 'a')));
    server.Set("/b", Answer(200, "b"));
    auto stalled = Http::Get(server.Url("/stall"));
    auto a = Http::Get(server.Url("/a"));
    auto b = Http::Get(server.Url("/b"));
    RunUntil([&] { return a->IsDone() && b->IsDone(); });
    EXPECT_TRUE(a->Succeeded()) << a->error;
    EXPECT_TRUE(b->Succeeded()) << b->error;
    EXPECT_EQ(Text(a->body), std::string(100000, 'a'));
    EXPECT_EQ(Text(b->body), "b");
    // The stalled one holds nobody up.
    EXPECT_FALSE(stalled->IsDone());
}

} // namespace
