// Screenshots off a drive: saving to the data folder with its numbering, resizing, and the upload
// to a local server. The controller sits on an inactive object (it brings no drive up); its
// capture is set by hand, and its upload task runs on a host object of the test.
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "menus/ServicesConfig.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Texture.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"
#include "platform/store/StoredSettings.h"
#include "tests/platform/store/TempFolder.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Adds nothing of its own to Component. It gives the tests a component on an active object to call
// StartTask on, since the controller's object is inactive.
class TaskHost : public Component {};

// A picture whose pixels differ, so that a file's contents tell which capture it holds.
std::shared_ptr<Texture> Picture(int width, int height, uint8_t shade)
{
    // RGB24 matters to the scaling test below, which expects the scaled copy of such a picture to
    // have the same format.
    auto texture = Texture::Create(width, height, TextureFormat::RGB24);
    // Red holds the shade, green a ramp across the columns and blue the row. At width 16 the ramp
    // ends at 15 * 255 / 16 = 239. The cast wraps the row number, so at height 1080 blue starts
    // again from 0 at row 256.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texture->SetPixel32(x, y, Color32{shade, static_cast<uint8_t>(x * 255 / width), static_cast<uint8_t>(y), 255});
    texture->Apply();
    return texture;
}

// Gives each test in-memory settings, a reset Level and a data folder of its own. The members
// exist before the constructor's body runs, so the scene objects are made with the engine in
// place; in the destructor the body runs first, so the shared state is reset while the engine
// still lives.
class ScreenshotTest : public ::testing::Test {
protected:
    ScreenshotTest()
    {
        // The upload takes its address from a ServicesConfig resource, so the content root has to
        // be set before a test loads it.
        ContentRoots::Set({GAME_CONTENT_DIR});
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        // Has to follow UseInMemory, which leaves the data folder empty. Only the path is set: the
        // "data" folder does not exist yet, which lets a test see whether a save created it.
        StoredSettings::SetDataFolder(folder.Path() / "data");
        SceneObject& object = SceneObject::Create("Main");
        // Made inactive before the controller is added, so that the controller at no moment sits
        // on an active object and starts a drive.
        object.SetActive(false);
        main = &object.AddComponent<MainGameplay>();
        host = &SceneObject::Create("Host").AddComponent<TaskHost>();
    }
    ~ScreenshotTest() override
    {
        // Settings, Level and content roots are static and outlive the fixture. Going back to
        // memory also drops the data folder, so a later test does not point into this test's
        // temporary one.
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        ContentRoots::Set({});
    }

    // The number goes in without padding: 3 gives data/screenshot3.png.
    fs::path Shot(int n) const { return folder.Path() / "data" / ("screenshot" + std::to_string(n) + ".png"); }
    // Returns 0 both for a stored 0 and for no entry at all; tests that must tell these apart ask
    // HasKey.
    static int Counter() { return StoredSettings::Current().GetInt("screenshot", 0); }

    // The upload of the current capture, to the local server; true once the task has ended.
    bool Upload(testhttp::LocalHttpServer& server)
    {
        // Changes the loaded config object in place, before the task starts, because the upload
        // reads its address from there. A test that needs another address can't go through this
        // method.
        Resources::Load<ServicesConfig>(ServicesConfig::ResourcePath)->photo_upload = server.Url("/upload");
        TaskHandle task = host->StartTask(main->UploadPNG());
        // Bounded, so that an upload that hangs gives false instead of hanging the test. The task
        // moves on with the engine's frames, and the sleep gives the server time to answer: 600
        // rounds of 2 ms allow at least 1.2 seconds.
        for (int frame = 0; frame < 600 && task.IsRunning(); ++frame) {
            engine.RunFrame();
            if (task.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !task.IsRunning();
    }

    // Declared before the engine and so destroyed after it: the folder outlasts everything the
    // engine owns.
    TempFolder folder;
    Engine engine;
    // Both pointers are borrowed. The components belong to scene objects, and the fixture doesn't
    // delete them.
    MainGameplay* main = nullptr;
    TaskHost* host = nullptr;
};

// --- saving

struct NumberingCase {
    const char* what;
    std::optional<int> counter; // stored before; none: never stored
    std::vector<int> onDisk;    // pictures already there
    int saves;                  // of one capture
    // The numbers this run must write, in rising order. It can't be empty, because the test looks
    // at its last entry.
    std::vector<int> written;
    // One more than the last number written, even where taken numbers were passed over.
    int counterAfter;
};

class ScreenshotNumberingTest : public ScreenshotTest, public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(ScreenshotNumberingTest, EachSaveTakesTheNextFreeNumberAndStoresTheOneAfter)
{
    const NumberingCase& c = GetParam();
    // Without a value the key stays absent, so the save has to cope with a counter that was never
    // stored.
    if (c.counter) StoredSettings::Current().SetInt("screenshot", *c.counter);
    // An output stream does not create folders, so this must exist before the earlier pictures are
    // put in it.
    fs::create_directories(folder.Path() / "data");
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // first save. It is no real PNG: a number counts as taken because the file exists, whatever it
    // holds.
    for (int n : c.onDisk) std::ofstream(Shot(n)) << "an earlier picture";
    main->screenshot = Picture(16, 8, 40);

    ScopedLogCapture log;
    // Saving does not use the capture up: two saves in a row give two files of the same picture.
    for (int i = 0; i < c.saves; ++i) main->SaveScreenshotToDisk();

    for (int n : c.written) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ImageCodec::ReadFile(Shot(n).string(), bytes)) << Shot(n);
        const DecodedImage image = ImageCodec::Decode(bytes);
        EXPECT_EQ(image.width, 16);
        EXPECT_EQ(image.height, 8);
    }
    for (int n : c.onDisk) {
        std::ifstream earlier(Shot(n));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "an earlier picture") << "never overwritten";
    }
    // The number after the last one written must still be free, which shows that no save wrote a
    // second file.
    EXPECT_FALSE(fs::exists(Shot(c.written.back() + 1)));
    EXPECT_EQ(Counter(), c.counterAfter);
    // Checks both ways: the message must appear for the counter -3 and must be absent in the other
    // cases. The first half of the condition keeps an absent counter from being read.
    EXPECT_EQ(log.Contains("negative"), c.counter && *c.counter < 0);
}

// In the last case the save starts at 2, finds 2 and 3 taken, writes 4 and stores 5; 0 and 1 stay
// unused though they are free. The tests are named by index because the descriptions contain
// spaces, which gtest does not accept in a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenshotNumberingTest,
    ::testing::Values(NumberingCase{"first", std::nullopt, {}, 1, {0}, 1},
                      NumberingCase{"same capture twice", std::nullopt, {}, 2, {0, 1}, 2},
                      NumberingCase{"negative counter", -3, {}, 1, {0}, 1},
                      NumberingCase{"a picture already there", 0, {0}, 1, {1}, 2},
                      NumberingCase{"a gap is skipped, not filled", 2, {2, 3}, 1, {4}, 5}),
    [](const ::testing::TestParamInfo<NumberingCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(ScreenshotTest, SavingOrUploadingBeforeAnyCaptureOnlyLogs)
{
    testhttp::LocalHttpServer server;
    ASSERT_TRUE(server.Listening());
    ScopedLogCapture log;
    main->SaveScreenshotToDisk();
    // True means only that the task ended. With no capture it ends by itself, after logging.
    EXPECT_TRUE(Upload(server));
    EXPECT_TRUE(log.Contains("nothing to save"));
    EXPECT_TRUE(log.Contains("nothing to upload"));
    // The fixture named this folder without creating it, so its absence shows that the save gave
    // up before touching the disk.
    EXPECT_FALSE(fs::exists(folder.Path() / "data"));
    EXPECT_FALSE(StoredSettings::Current().HasKey("screenshot"));
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(ScreenshotTest, WithoutADataFolderNothingIsWrittenAndTheCounterStays)
{
    // Takes away the folder the fixture set. A capture is then supplied, so the missing folder is
    // the only thing that can stop the save.
    StoredSettings::SetDataFolder({});
    main->screenshot = Picture(4, 4, 0);
    ScopedLogCapture log;
    main->SaveScreenshotToDisk();
    EXPECT_TRUE(log.Contains("no data folder"));
    EXPECT_FALSE(StoredSettings::Current().HasKey("screenshot"));
}

TEST(StoredSettingsFolderTest, TheFileStoreNamesItsFolderAndTheMemoryStoreNone)
{
    TempFolder folder;
    ASSERT_TRUE(StoredSettings::OpenFile(folder.Path()));
    EXPECT_EQ(StoredSettings::DataFolder(), folder.Path());
    // Both the second half of the check and the clean-up: the file store must not stay open on a
    // folder that goes away with this test.
    StoredSettings::UseInMemory();
    EXPECT_TRUE(StoredSettings::DataFolder().empty());
}

// --- resizing

TEST(ScaleTextureTest, EachTargetPixelIsTheBilinearSampleAtItsCornerOfTheSource)
{
    // Columns 10, 20, 30, 40 over the bottom row and 50, 60, 70, 80 over the top one.
    auto source = Texture::Create(4, 2, TextureFormat::RGBA32);
    // Needed for the first pixel. With a repeating edge its sample would average 10, 40, 50 and 80
    // to 45 instead of giving 10.
    source->wrap = TextureWrap::Clamp;
    for (int x = 0; x < 4; ++x) {
        source->SetPixel32(x, 0, Color32{static_cast<uint8_t>(10 + 10 * x), 0, 0, 255});
        source->SetPixel32(x, 1, Color32{static_cast<uint8_t>(50 + 10 * x), 0, 0, 255});
    }
    // Target pixel x samples at x / 2 of the width, its corner. Sampling at its centre instead
    // would mix 10, 20, 50 and 60 and give 35 for the first pixel.
    const auto scaled = MainGameplay::ScaleTexture(*source, 2, 1);
    ASSERT_EQ(scaled->Width(), 2);
    ASSERT_EQ(scaled->Height(), 1);
    EXPECT_EQ(scaled->Format(), TextureFormat::RGBA32);
    EXPECT_TRUE(scaled->HasMipmaps());
    // (0, 0) lands half a pixel outside the first centre, held there by the clamp; (0.5, 0)
    // falls between the second and third columns of the bottom row.
    EXPECT_EQ(scaled->GetPixel32(0, 0).r, 10);
    // 0.5 of 4 columns is 2.0, or 1.5 counted from the first centre, so 20 and 30 weigh the same.
    EXPECT_EQ(scaled->GetPixel32(1, 0).r, 25);

    // A square source and a 3 by 5 target: the method keeps no proportions, so its caller has to
    // choose a fitting size.
    const auto rgb = MainGameplay::ScaleTexture(*Picture(8, 8, 1), 3, 5);
    EXPECT_EQ(rgb->Format(), TextureFormat::RGB24);
    EXPECT_EQ(rgb->Width(), 3);
    EXPECT_EQ(rgb->Height(), 5);
}

// --- uploading

struct ReceivedUpload {
    // Points into the list given to OnlyUpload, so that list must outlive this object. It is null
    // unless exactly one request arrived.
    const testhttp::RecordedRequest* request = nullptr;
    std::vector<testhttp::FormPart> parts;
    // Gives the first part of that name, or null. The pointer leads into this object's own list
    // and is good only as long as that list is.
    const testhttp::FormPart* Part(const std::string& name) const
    {
        for (const auto& part : parts)
            if (part.name == name) return &part;
        return nullptr;
    }
};

// Any number of requests but one gives an empty result, which the callers' null checks then
// report. Pass a named list, not a temporary, because the result keeps a pointer into it.
ReceivedUpload OnlyUpload(const std::vector<testhttp::RecordedRequest>& requests)
{
    ReceivedUpload upload;
    if (requests.size() != 1) return upload;
    upload.request = &requests[0];
    // The Content-Type header is needed besides the body because it names the boundary that
    // separates the parts.
    upload.parts = testhttp::ParseMultipart(requests[0].Header("Content-Type"), requests[0].body);
    return upload;
}

TEST_F(ScreenshotTest, TheUploadPostsTheActionAJpegNamedAfterIdAndSecondsAndTheId)
{
    testhttp::LocalHttpServer server;
    ASSERT_TRUE(server.Listening());
    server.Set("/upload", {testhttp::Reply::Kind::Answer, 200, {}, "ok"});
    Level::SetFBUserID("1234_ab-C");
    main->screenshot = Picture(1920, 1080, 90);

    // The file name carries whole seconds, so the clock is read before and after the upload and
    // cut to seconds in the same way. The name's time must lie between the two, both ends
    // included.
    const long long before = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch()).count();
    ScopedLogCapture log;
    ASSERT_TRUE(Upload(server));
    const long long after = std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch()).count();

    const auto requests = server.Requests();
    const ReceivedUpload upload = OnlyUpload(requests);
    ASSERT_NE(upload.request, nullptr);
    EXPECT_EQ(upload.request->method, "POST");
    EXPECT_EQ(upload.request->target, "/upload");
    // Stops the test on a wrong count, because the lines below index the parts directly and so
    // also fix their order.
    ASSERT_EQ(upload.parts.size(), 3u);
    EXPECT_EQ(upload.parts[0].name, "action");
    EXPECT_EQ(upload.parts[0].bytes, "Upload Image");
    EXPECT_EQ(upload.parts[1].name, "file");
    EXPECT_EQ(upload.parts[1].contentType, "image/jpg");
    EXPECT_EQ(upload.parts[2].name, "id");
    EXPECT_EQ(upload.parts[2].bytes, "1234_ab-C");

    const std::string& name = upload.parts[1].fileName;
    // Must stop the test on a mismatch: the next line cuts the name at fixed places and would
    // throw on a shorter one.
    ASSERT_TRUE(name.starts_with("1234_ab-C_") && name.ends_with(".jpg")) << name;
    // The prefix "1234_ab-C_" has 10 characters and ".jpg" has 4, so what remains after taking off
    // 14 is the number alone.
    const long long seconds = std::stoll(name.substr(10, name.size() - 14));
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);

    const std::string& jpeg = upload.parts[1].bytes;
    const DecodedImage image = ImageCodec::Decode({reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size()});
    // The longer side comes down to 1024 and the height follows: 1080 * 1024 / 1920 = 576.
    EXPECT_EQ(image.width, 1024);
    EXPECT_EQ(image.height, 576);
    EXPECT_TRUE(log.Contains("Finished Uploading Screenshot"));
}

struct IdCase {
    const char* stored;
    // What both the field and the start of the file name must hold. Empty for a refused id: the
    // upload still goes out, with an empty field and a file name that begins with the underscore.
    const char* sent;
    bool logged;
};

class UploadIdTest : public ScreenshotTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(UploadIdTest, OnlyAPlainIdEntersTheFileNameAndTheField)
{
    const IdCase& c = GetParam();
    testhttp::LocalHttpServer server;
    ASSERT_TRUE(server.Listening());
    server.Set("/upload", {testhttp::Reply::Kind::Answer, 200, {}, "ok"});
    Level::SetFBUserID(c.stored);
    main->screenshot = Picture(1366, 768, 20);
    ScopedLogCapture log;
    ASSERT_TRUE(Upload(server));

    const auto requests = server.Requests();
    const ReceivedUpload upload = OnlyUpload(requests);
    ASSERT_NE(upload.Part("id"), nullptr);
    ASSERT_NE(upload.Part("file"), nullptr);
    EXPECT_EQ(upload.Part("id")->bytes, c.sent);
    EXPECT_TRUE(upload.Part("file")->fileName.starts_with(std::string(c.sent) + "_")) << upload.Part("file")->fileName;
    // An id such as "../x" must not bring a path into the file name.
    EXPECT_EQ(upload.Part("file")->fileName.find('/'), std::string::npos);
    EXPECT_EQ(log.Contains("not a plain id"), c.logged);
    const std::string& jpeg = upload.Part("file")->bytes;
    // The exact height is about 575.7, so rounding to the nearest pixel would give 576 and fail.
    EXPECT_EQ(ImageCodec::Decode({reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size()}).height, 575)
        << "768 x 1024 / 1366, cut to a whole pixel";
}

// An empty id passes without a message, since there is nothing to refuse. The last id has only
// letters that are allowed elsewhere, so it is refused for its length.
INSTANTIATE_TEST_SUITE_P(Cases, UploadIdTest,
                         ::testing::Values(IdCase{"", "", false}, IdCase{"../x", "", true},
                                           IdCase{"a b", "", true},
                                           IdCase{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaZ_-9", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaZ_-9", false},
                                           IdCase{"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", "", true}));

TEST_F(ScreenshotTest, AnAnswerOutside2xxOrADroppedConnectionIsLoggedAndNotCalledFinished)
{
    // One capture serves both uploads: a failed upload must leave it in place, or the second would
    // only log that there is nothing to upload.
    main->screenshot = Picture(64, 36, 5);
    {
        testhttp::LocalHttpServer server;
        ASSERT_TRUE(server.Listening());
        server.Set("/upload", {testhttp::Reply::Kind::Answer, 500, {}, "broken"});
        // Each block has its own capture of the log, so a message from the first failure can't
        // satisfy the checks of the second.
        ScopedLogCapture log;
        ASSERT_TRUE(Upload(server));
        EXPECT_EQ(server.Requests().size(), 1u);
        EXPECT_FALSE(log.Contains("Finished Uploading Screenshot"));
        EXPECT_TRUE(log.Contains("photo upload failed: the server answered 500"));
    }
    {
        testhttp::LocalHttpServer server;
        ASSERT_TRUE(server.Listening());
        // The status is 200, yet an answer that breaks off must still count as a failure.
        server.Set("/upload", {testhttp::Reply::Kind::DropHalfway, 200, {}, "half of an answer"});
        ScopedLogCapture log;
        ASSERT_TRUE(Upload(server));
        EXPECT_FALSE(log.Contains("Finished Uploading Screenshot"));
        EXPECT_TRUE(log.Contains("photo upload failed: ")) << log.Text();
        EXPECT_FALSE(log.Contains("the server answered")) << "a transport error, not a status";
    }
}

TEST_F(ScreenshotTest, AnEndpointOutsideHttpsIsRefusedBeforeAnythingIsSent)
{
    main->screenshot = Picture(64, 36, 5);
    // Set by hand and run without Upload(), which would put the local server's address in its
    // place.
    Resources::Load<ServicesConfig>(ServicesConfig::ResourcePath)->photo_upload = "http://photos.example/upload";
    ScopedLogCapture log;
    TaskHandle task = host->StartTask(main->UploadPNG());
    // Ten frames without any sleep are enough, because the refusal does not wait for the network.
    for (int frame = 0; frame < 10 && task.IsRunning(); ++frame) engine.RunFrame();
    EXPECT_FALSE(task.IsRunning());
    EXPECT_TRUE(log.Contains("photo upload failed: ")) << log.Text();
    EXPECT_FALSE(log.Contains("Finished Uploading Screenshot"));
}

TEST(ServicesConfigTest, TheGameUploadsPhotosOverHttps)
{
    ContentRoots::Set({GAME_CONTENT_DIR});
    Engine engine;
    const ServicesConfig* config = ServicesConfig::Get();
    ASSERT_NE(config, nullptr);
    // Looks at the address in the game's own content, not at one set by a test.
    EXPECT_TRUE(config->photo_upload.starts_with("https://")) << config->photo_upload;
    ContentRoots::Set({});
}

} // namespace
