/*
 * Fetches a promotion in two downloads, the second started by the task that awaited the first: a
 * text, then the picture it names. Parse checks the whole text before Take copies anything, so a
 * bad text leaves the public fields as they were. Key and link are set while the picture is still
 * on its way, so a reader must wait for textura before showing anything. A failed download at
 * either step leads to the local promotion, which replaces key, link and picture together.
 */
#include "menus/FutureAd.h"

#include "menus/ServicesConfig.h"
#include "platform/browser/Browser.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Log.h"
#include "platform/http/Http.h"
#include "platform/http/HttpAddress.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Texture.h"
#include "platform/resources/Asset.h"
#include "platform/resources/ContentRoots.h"
#include "platform/resources/Resources.h"

#include <algorithm>
#include <vector>

REGISTER_COMPONENT(FutureAd)

namespace {

constexpr size_t FieldCount = 3;

std::string_view Trimmed(std::string_view field)
{
    constexpr std::string_view blank = " \t\r\n";
    const size_t first = field.find_first_not_of(blank);
    if (first == std::string_view::npos) return {};
    return field.substr(first, field.find_last_not_of(blank) - first + 1);
}

// The first fields of the text, split at commas and trimmed; no more than are used.
std::vector<std::string_view> Fields(std::string_view text)
{
    // The views point into the caller's text, which must outlive them. Text after the third comma
    // is dropped, so "a, b ,c,d" gives a, b and c; an empty text still gives one empty field,
    // which Parse then rejects as too few.
    std::vector<std::string_view> fields;
    while (fields.size() < FieldCount) {
        const size_t comma = text.find(',');
        fields.push_back(Trimmed(text.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return fields;
}

bool IsUsableId(std::string_view id)
{
    return !id.empty() && id.size() <= FutureAd::MaxIdLength &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Why a request brought nothing usable, for the log.
std::string FailureOf(const HttpRequest& request)
{
    if (!request.error.empty()) return request.error;
    return "the server answered " + std::to_string(request.status);
}

} // namespace

std::optional<FutureAd::Promotion> FutureAd::Parse(std::string_view text)
{
    const std::vector<std::string_view> fields = Fields(text);
    if (fields.size() < FieldCount) {
        Log::Warning("the promotion text has ", fields.size(), " field(s), not ", FieldCount, "; no promotion");
        return std::nullopt;
    }
    if (!IsUsableId(fields[0])) {
        // One character past the limit is logged: enough to show that an id is too long, without
        // copying all of it to the log.
        Log::Warning("the promotion's id '", fields[0].substr(0, MaxIdLength + 1),
                     "' is not 1 to 32 of a-z, 0-9 and '_'; no promotion");
        return std::nullopt;
    }
    if (!Browser::IsWebAddress(fields[1])) {
        Log::Warning("the promotion's link '", HttpAddress::ForLog(fields[1]), "' is not a web address; no promotion");
        return std::nullopt;
    }
    if (const std::string refusal = HttpAddress::Check(fields[2]); !refusal.empty()) {
        Log::Warning("the promotion's picture address is refused (", refusal, "); no promotion");
        return std::nullopt;
    }
    // The id "truck_2" becomes the key "promo_truck_2".
    return Promotion{std::string(KeyPrefix) + std::string(fields[0]), std::string(fields[1]), std::string(fields[2])};
}

void FutureAd::OnCreate()
{
    // On each early return below the fields stay empty, and MainMenu takes an empty key to mean
    // that there is nothing to show.
    const ServicesConfig* config = ServicesConfig::Get();
    if (!config) return;
    if (config->promotion_file.empty()) {
        Log::Info("no promotion file is configured; no promotion");
        return;
    }
    // A bad address is the configuration's fault, not the network's: no stand-in hides it.
    if (const std::string refusal = HttpAddress::Check(config->promotion_file); !refusal.empty()) {
        Log::Error("the promotion file's address is refused (", refusal, "); no promotion");
        return;
    }
    StartTask(WaitForLink(Http::Get(config->promotion_file, textLimits)));
}

Task FutureAd::WaitForLink(std::shared_ptr<HttpRequest> request)
{
    // The task holds its own share of the request, so the answer is still there to read when the
    // wait ends.
    co_await request;
    if (!request->Succeeded()) {
        ShowLocalPromotion("the promotion file did not arrive (" + FailureOf(*request) + ")");
        co_return;
    }
    const std::optional<Promotion> promotion = Parse(request->Text());
    if (!promotion) co_return;
    Take(*promotion);
    StartTask(WaitForTexture(Http::Get(link_image, pictureLimits)));
}

Task FutureAd::WaitForTexture(std::shared_ptr<HttpRequest> request)
{
    co_await request;
    if (!request->Succeeded()) {
        // Take has already stored the web promotion's key and link by now. The local promotion
        // overwrites them if it loads; if not, they stay without a picture and the menu does not
        // open the panel.
        ShowLocalPromotion("the promotion's picture did not arrive (" + FailureOf(*request) + ")");
        co_return;
    }
    std::shared_ptr<Texture> picture = Texture::LoadImage(request->body, MaxPictureSide);
    if (!picture) {
        Log::Warning("the promotion's picture is no PNG or JPEG of at most ", MaxPictureSide, " x ", MaxPictureSide,
                     " pixels; no promotion");
        co_return;
    }
    textura = std::move(picture);
}

void FutureAd::Take(const Promotion& promotion)
{
    variabila = promotion.key;
    link_app = promotion.link;
    link_image = promotion.picture;
}

void FutureAd::ShowLocalPromotion(std::string_view why)
{
    Log::Info(why, "; the local promotion stands in");
    const auto* text = Resources::Load<TextAsset>(LocalText);
    // The local text passes the same checks as a downloaded one, so its third field must be an
    // acceptable address although the picture is read from the content file.
    const std::optional<Promotion> promotion = text ? Parse(text->text) : std::nullopt;
    const auto file = ContentRoots::Find(std::string(LocalPicture));
    std::shared_ptr<Texture> picture = file ? Texture::LoadFile(file->string()) : nullptr;
    // Both halves must be good before Take runs, so a key is not paired with another promotion's
    // picture. The size is tested here because LoadFile is given no limit, unlike LoadImage above.
    if (!promotion || !picture || picture->Width() > MaxPictureSide || picture->Height() > MaxPictureSide) {
        Log::Error("the local promotion ('", LocalText, ".txt', '", LocalPicture, "') is missing or broken");
        return;
    }
    Take(*promotion);
    textura = std::move(picture);
}
