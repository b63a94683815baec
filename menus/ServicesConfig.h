#pragma once

#include "platform/resources/Asset.h"

#include <string>
#include <string_view>
#include <vector>

// The outside addresses and service ids the menus and the HUD use: configuration, a settings
// asset, so none of them is written into the code.
class ServicesConfig : public Asset {
public:
    static constexpr std::string_view ResourcePath = "Settings/ServicesConfig";

    std::string website;        // the game's site, ending in "/"
    std::string social_page;    // the maker's social-network page
    std::string video_channel;
    std::string photo_page;
    // One leaderboard per reported total.
    std::string leaderboard_xp;
    std::string leaderboard_money;
    std::string leaderboard_hours;
    std::string leaderboard_distance;
    std::string leaderboard_jobs;
    // The career milestones, in the order they are tested (jobs, experience, hours, distance).
    std::vector<std::string> achievements;
    // The main menu's links (the site, the social page, the video channel and the photo page
    // above are the menu's too).
    std::string store_page;          // the game's page in the store
    std::string forum;               // the maker's forum
    std::string second_network_page; // the maker's posts on a second social network
    std::string microblog_account;   // the maker's micro-blogging account
    std::string more_games;          // the maker's other games
    // Share pages end where their one query value goes: the store page, or for the micro-blog
    // the status text followed by the store page.
    std::string share_social;
    std::string share_second_network;
    std::string share_microblog;
    std::string microblog_status; // names the game
    // Where photo mode posts a picture (a form with the JPEG); https only, loopback http in tests.
    std::string photo_upload;
    // The main menu's cross-promotion text file; https only, loopback http in tests.
    std::string promotion_file;
    // Advertising, sharing and the photo post (placeholders until the real services are signed up).
    std::string banner_ad_id;
    std::string rewarded_ad_id;
    std::string video_ads_game_id;
    std::string app_link;      // what an app invite points to
    std::string share_quote;   // goes with the store page in the share dialog
    std::string photo_caption; // goes with a posted screenshot

    // The stored configuration; none (with an error in the log) when the asset is missing.
    static const ServicesConfig* Get();
};
