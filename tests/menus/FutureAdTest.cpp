// The cross-promotion against a loopback server: what a served text sets, when the local
// promotion stands in, and how often the menu shows a promotion over its loads.

#include "MainMenuFixture.h"

#include "menus/FutureAd.h"
#include "menus/MainMenu_Buttons.h"
#include "platform/browser/Browser.h"
#include "platform/http/HttpModule.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Texture.h"
#include "platform/ui/Picture.h"
#include "platform/ui/UiSystem.h"

#include "tests/support/LocalHttpServer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testhttp::Reply;

// Both paths live on the fixture's loopback server; the tests swap the replies behind them and
// leave the paths alone.
constexpr const char* TextPath = "/adandroid2.txt";
constexpr const char* PicturePath = "/other.png";
constexpr const char* LocalKey = "promo_truckcareer_site"; // the committed promotion's id

Reply Answer(int status, std::string body)
{
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// Makes a client run into its own time limit, so it is paired with the short limits of
// MakePromotion.
Reply Stall()
{
    Reply reply;
    reply.kind = Reply::Kind::Stall;
    return reply;
}

// Encodes a four-channel picture in memory with one value in all its bytes, so that a test only
// has to choose the size.
std::string Png(int width, int height)
{
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.channels = 4;
    // The cast comes first, so the whole product is computed as size_t and not as int.
    image.bytes.assign(static_cast<size_t>(width) * height * 4, 200);
    const std::vector<uint8_t> png = ImageCodec::EncodePng(image);
    return std::string(png.begin(), png.end());
}

// An address on this machine where nothing listens: a server's port once it has gone.
std::string ClosedPortUrl(std::string_view path)
{
    testhttp::LocalHttpServer gone;
    // The address is built before the server is destroyed, so the port closes only as the function
    // returns.
    return gone.Url(path);
}

// Points the promotion at a loopback server. LoadMenu goes through the whole menu, with its panels
// and counters, while MakePromotion makes a single promotion whose time limits a test can shorten.
class FutureAdTest : public MainMenuFixture {
protected:
    FutureAdTest()
    {
        EXPECT_TRUE(server.Listening());
        // Set before a menu is loaded, so that the first download already goes to the loopback
        // server.
        if (world.config) world.config->promotion_file = server.Url(TextPath);
        // The picture reply for tests that replace only the text.
        server.Set(PicturePath, Answer(200, Png(16, 9)));
        // Rated, so the rate prompt of every fourth load does not open over the panels.
        Level::SetGameRated(1);
    }

    // Writes the three fields in the order id, link and picture address, joined by commas. The
    // tail follows the picture address directly, so ",more" makes a fourth field and a line break
    // ends the text.
    std::string Served(std::string_view id, std::string_view tail = "") const
    {
        return std::string(id) + ",https://t.test/app," + server.Url(PicturePath) + std::string(tail);
    }

    // Frames, a little real time apart, until no download is open and the menu has had a frame
    // to show what arrived.
    void Settle()
    {
        // After 20 s of real time the wait is given up and the test's own checks fail, which is
        // better than hanging.
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        // A frame runs before the first look at the open requests, because a download that has not
        // yet begun would otherwise count as finished.
        do {
            world.engine.RunFrame();
            std::this_thread::sleep_for(2ms);
        } while (HttpModule::Current().OpenRequests() > 0 && std::chrono::steady_clock::now() < giveUp);
        for (int i = 0; i < 3; ++i) world.engine.RunFrame();
    }

    // The reference stands for this load only. Tests that load again take the new one.
    MainMenu& LoadMenu()
    {
        MainMenu& menu = world.Load();
        Settle();
        return menu;
    }

    // A promotion on an object of its own, with its limits set before it comes alive.
    FutureAd& MakePromotion(float timeoutSeconds)
    {
        SceneObject& object = SceneObject::Create("FutureAd");
        // Keeps the component from starting on AddComponent, when the limits would still be the
        // default ones.
        object.SetActive(false);
        FutureAd& promotion = object.AddComponent<FutureAd>();
        promotion.textLimits.timeoutSeconds = timeoutSeconds;
        promotion.pictureLimits.timeoutSeconds = timeoutSeconds;
        object.SetActive(true);
        return promotion;
    }

    // Searches all requests since the server was made. The table test below needs those of a
    // single row and starts from a remembered count instead.
    bool PictureFetched() const
    {
        const auto requests = server.Requests();
        return std::any_of(requests.begin(), requests.end(), [](const auto& r) { return r.target == PicturePath; });
    }

    // How often a promotion has been counted, with 0 for a key that was never written.
    static int Count(const std::string& key) { return StoredSettings::Current().GetInt(key, 0); }

    // Returns void because ASSERT_NE needs that for its early return. A missing button marks the
    // test as failed but does not stop the caller.
    static void Click(const std::string& button)
    {
        SceneObject* object = SceneObject::Find("Canvas/Panel_NewGameAdd/" + button);
        ASSERT_NE(object, nullptr) << button;
        ui::SendClick(*object);
    }

    testhttp::LocalHttpServer server;
};

TEST_F(FutureAdTest, AServedTextSetsThePromotionOnlyWhenEveryFieldIsUsable)
{
    struct Case {
        std::string name;
        std::string text;
        std::string key; // empty: nothing is set and no promotion shows
        // Follows the key in all rows: a refused text must not lead to a request for its picture.
        bool fetched;
    };
    const std::string picture = server.Url(PicturePath);
    // One unusable field drops the whole promotion. The served picture address is on the loopback
    // host and passes, while the last row's plain http to another host does not. In the "level"
    // row the id is valid and only has to stay behind its prefix.
    const std::vector<Case> cases{
        {"valid", Served("othergame"), "promo_othergame", true},
        {"valid ending in a line break", Served("othergame", "\r\n"), "promo_othergame", true},
        {"four fields", Served("othergame", ",more"), "promo_othergame", true},
        {"two fields", "othergame,https://t.test/app", "", false},
        {"empty", "", "", false},
        {"a career key as the id stays a promotion key", Served("level"), "promo_level", true},
        {"capitals", Served("Promo"), "", false},
        {"33 characters", Served(std::string(33, 'a')), "", false},
        {"a slash", Served("a/b"), "", false},
        {"a file link", "othergame,file:///etc/passwd," + picture, "", false},
        {"a script link", "othergame,javascript:x," + picture, "", false},
        {"an ftp picture", "othergame,https://t.test/app,ftp://127.0.0.1/other.png", "", false},
        {"plain http to another host", "othergame,https://t.test/app,http://pictures.example/other.png", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several rows share the key promo_othergame, so the count of 1 expected below needs a new
        // store for each row.
        StoredSettings::UseInMemory();
        Level::ResetForTests();
        server.Set(TextPath, Answer(200, c.text));
        // The server keeps the requests of earlier rows, so the search below starts from here.
        const size_t requestsBefore = server.Requests().size();
        MainMenu& menu = LoadMenu();
        const FutureAd& promotion = *menu.futureAd;

        EXPECT_EQ(promotion.variabila, c.key);
        const auto requests = server.Requests();
        const bool fetched = std::any_of(requests.begin() + static_cast<long>(requestsBefore), requests.end(),
                                         [](const auto& r) { return r.target == PicturePath; });
        EXPECT_EQ(fetched, c.fetched);
        EXPECT_EQ(menu.currentPanel, c.key.empty() ? 0 : 13);
        if (!c.key.empty()) {
            EXPECT_EQ(promotion.link_app, "https://t.test/app");
            EXPECT_EQ(promotion.link_image, picture) << "trimmed of the line break";
            EXPECT_EQ(Count(c.key), 1);
            ASSERT_TRUE(promotion.textura);
            EXPECT_EQ(promotion.textura->Width(), 16);
            EXPECT_EQ(menu.adTexture->texture, promotion.textura);
        } else {
            EXPECT_TRUE(promotion.link_app.empty());
            EXPECT_FALSE(promotion.textura);
        }
        // The prefix is what keeps served ids apart from the career's keys: the id "level" is
        // counted under promo_level.
        EXPECT_FALSE(StoredSettings::Current().HasKey("level")) << "a promotion never writes a career key";
    }
}

// Differs from a text that arrives and is refused, which shows nothing: here a download itself
// fails, and the committed promotion takes over with its own id, link and picture.
TEST_F(FutureAdTest, WhenADownloadFailsTheLocalPromotionStandsIn)
{
    struct Case {
        std::string name;
        Reply text;
        Reply picture;
        bool closedPort;
    };
    // The oversized row pads a valid text with 5000 spaces, so only its size can make it fail. In
    // the last row the text is good and the picture alone is missing, yet the link and id are
    // replaced too.
    const std::vector<Case> cases{
        {"the text is not found", Answer(404, "gone"), Answer(200, Png(16, 9)), false},
        {"the text stalls past the limit", Stall(), Answer(200, Png(16, 9)), false},
        {"the text is over 4 KB", Answer(200, Served("othergame") + std::string(5000, ' ')), Answer(200, Png(16, 9)), false},
        {"nothing listens", Answer(200, Served("othergame")), Answer(200, Png(16, 9)), true},
        {"the picture is not found", Answer(200, Served("othergame")), Answer(404, "gone"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Set(TextPath, c.text);
        server.Set(PicturePath, c.picture);
        if (c.closedPort) world.config->promotion_file = ClosedPortUrl(TextPath);
        // Half a second ends the stalled row soon, well inside the 20 s that Settle allows.
        FutureAd& promotion = MakePromotion(0.5f);
        Settle();

        EXPECT_EQ(promotion.variabila, LocalKey);
        EXPECT_EQ(promotion.link_app, "https://www.truck-career.example/");
        ASSERT_TRUE(promotion.textura);
        EXPECT_EQ(promotion.textura->Width(), 320) << "the committed picture";
        // Undoes the closed port, so that a following row asks the loopback server again.
        world.config->promotion_file = server.Url(TextPath);
    }
}

TEST_F(FutureAdTest, APictureThatArrivesButIsNoUsableImageShowsNothing)
{
    // Both bodies come with status 200, so the download itself succeeds. The first cannot be
    // decoded, and the second is a real picture that is refused for its width.
    for (const auto& [name, body] : {std::pair<std::string, std::string>{"no image", "<html>not a picture</html>"},
                                     {"4096 pixels wide", Png(4096, 1)}}) {
        SCOPED_TRACE(name);
        StoredSettings::UseInMemory();
        server.Set(TextPath, Answer(200, Served("othergame")));
        server.Set(PicturePath, Answer(200, body));
        MainMenu& menu = LoadMenu();

        EXPECT_TRUE(PictureFetched());
        EXPECT_FALSE(menu.futureAd->textura);
        EXPECT_EQ(menu.currentPanel, 0);
        EXPECT_EQ(Count("promo_othergame"), 0);
        EXPECT_EQ(Count(LocalKey), 0) << "no stand-in for what arrived";
    }
}

TEST_F(FutureAdTest, ClosedTwiceThePromotionShowsOnTwoLoads)
{
    server.Set(TextPath, Answer(200, Served("othergame")));
    // Showing counts one and closing counts one more, so the counter goes from 0 to 2 on the first
    // load and from 2 to 4 on the second. At 4 the third load no longer shows the promotion.
    for (int load = 1; load <= 2; ++load) {
        MainMenu& menu = LoadMenu();
        ASSERT_EQ(menu.currentPanel, 13) << "load " << load;
        Click("btn_close");
        EXPECT_EQ(menu.currentPanel, 0);
        EXPECT_EQ(Count("promo_othergame"), 2 * load);
    }
    EXPECT_EQ(LoadMenu().currentPanel, 0);
    EXPECT_EQ(Count("promo_othergame"), 4);
}

TEST_F(FutureAdTest, LeftWithBackThePromotionShowsOnThreeLoads)
{
    server.Set(TextPath, Answer(200, Served("othergame")));
    // Leaving with back adds nothing to the one counted for showing, so the counter runs 1, 2, 3,
    // and at 3 the promotion stays away.
    for (int load = 1; load <= 3; ++load) {
        MainMenu& menu = LoadMenu();
        ASSERT_EQ(menu.currentPanel, 13) << "load " << load;
        world.TapEscape();
        EXPECT_EQ(menu.currentPanel, 0);
        EXPECT_EQ(Count("promo_othergame"), load);
    }
    EXPECT_EQ(LoadMenu().currentPanel, 0);
}

TEST_F(FutureAdTest, FollowingTheLinkOpensItAndEndsThePromotion)
{
    server.Set(TextPath, Answer(200, Served("othergame")));
    MainMenu& menu = LoadMenu();
    ASSERT_EQ(menu.currentPanel, 13);
    Click("Picture");
    EXPECT_EQ(menu.currentPanel, 0);
    // Following the link puts the counter far past the 3 at which showing stops, so the three
    // loads below stay on the plain menu.
    EXPECT_EQ(Count("promo_othergame"), 100);
    ASSERT_FALSE(Browser::Current().Opened().empty());
    EXPECT_EQ(Browser::Current().Opened().back(), "https://t.test/app");
    for (int load = 0; load < 3; ++load) EXPECT_EQ(LoadMenu().currentPanel, 0);
}

TEST_F(FutureAdTest, ANewIdCountsFromZeroAndANewCareerErasesTheCounter)
{
    // Three is already enough to hold this promotion back, without any load in this test having
    // shown it.
    StoredSettings::Current().SetInt("promo_othergame", 3);
    server.Set(TextPath, Answer(200, Served("othergame")));
    EXPECT_EQ(LoadMenu().currentPanel, 0);

    server.Set(TextPath, Answer(200, Served("newgame")));
    EXPECT_EQ(LoadMenu().currentPanel, 13);
    EXPECT_EQ(Count("promo_newgame"), 1);
    // The counters are kept by id, so showing the new promotion leaves the old one's count alone.
    EXPECT_EQ(Count("promo_othergame"), 3);

    // Both counters must go, the served promotion's and the one left from the earlier id.
    world.menu->StartGame();
    EXPECT_FALSE(StoredSettings::Current().HasKey("promo_newgame"));
    EXPECT_FALSE(StoredSettings::Current().HasKey("promo_othergame"));
}

} // namespace
