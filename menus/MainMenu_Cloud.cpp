// The cloud save: the stored career as one fixed-size record, committed to the game services'
// saved games.

#include "career/Level.h"
#include "menus/MainMenu.h"
#include "platform/device/Device.h"
#include "platform/gameservices/GameServices.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace {

constexpr long long TicksPerSecond = 10'000'000; // 100 ns ticks

// Little-endian whatever the machine: the record must read the same everywhere.
class RecordWriter {
public:
    void Int(std::int32_t value) { Bytes(static_cast<std::uint32_t>(value)); }
    void Float(float value) { Bytes(std::bit_cast<std::uint32_t>(value)); }
    void Triple(const Vector3& v)
    {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    void Text(const std::string& text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    void Bytes(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    std::vector<std::uint8_t> bytes_;
};

std::string LocalDateTimeText()
{
    const LocalDateTime now = Device::LocalNow();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour, now.minute,
                  now.second);
    return text;
}

} // namespace

std::vector<std::uint8_t> MainMenu::CloudRecord()
{
    RecordWriter record;
    record.Int(Level::GetVehicle());
    record.Triple(Level::GetVehiclePos());
    record.Triple(Level::GetVehicleRot());
    record.Int(Level::GetTrailer());
    record.Triple(Level::GetTrailerPos());
    record.Triple(Level::GetTrailerRot());
    record.Int(Level::GetJobCargo());
    record.Int(Level::GetJobDestCity());
    record.Int(Level::GetJobDestCompany());
    record.Int(Level::GetJobReward());
    record.Float(Level::GetJobDistance());
    record.Float(Level::GetTotalDistance());
    record.Int(Level::GetTotalTime());
    record.Int(Level::GetFatigue());
    record.Float(Level::GetGameTime());
    record.Int(Level::GetWeather());
    // One digit per truck, so the record's size never changes: a stored flag other than 1 is "not owned".
    std::string owned;
    for (int id = 0; id < Level::total_trucks; ++id) owned += Level::GetPurchasedVehicle(id) == 1 ? '1' : '0';
    record.Text(owned);
    return record.Take();
}

void MainMenu::SaveToCloud()
{
    const std::vector<std::uint8_t> record = CloudRecord();
    GameServices& services = GameServices::Current();
    services.EnableSavedGames(true);
    if (!services.SignedIn()) services.SignIn(nullptr);
    SaveGame(CloudSaveName, record, static_cast<long long>(Level::GetTotalTime()) * TicksPerSecond);
}

void MainMenu::SaveGame(const std::string& savedGame, const std::vector<std::uint8_t>& data, long long playedTimeTicks)
{
    GameServices::Current().CommitSavedGame(savedGame, data, playedTimeTicks, "Saved game at " + LocalDateTimeText(),
                                            [this](bool written) { OnSavedGameWritten(written); });
}

void MainMenu::LoadGameData(const std::string& savedGame)
{
    GameServices::Current().ReadSavedGame(
        savedGame, [this](std::optional<GameServices::SavedGame> save) { OnSavedGameDataRead(save.has_value()); });
}

// The services log a refused commit or read; the menu shows nothing either way.
void MainMenu::OnSavedGameWritten(bool) {}
void MainMenu::OnSavedGameDataRead(bool) {}
