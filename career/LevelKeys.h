#pragma once

// Every stored setting of the game, written once: its value type (Int, Float or Text), the name of
// its Get/Set pair, its key and its default. Level.h turns these rows into declarations and
// Level.cpp into definitions, so a key can never disagree with its type or default.
//
// The stored keys are the save format: never rename one.

// Plain keys: Get##Name() and Set##Name(value).
#define LEVEL_SETTINGS(X)                                                                     \
    /* device and quality */                                                                  \
    X(Int, DeviceResolutionX, "deviceresolutionx", 0)                                         \
    X(Int, DeviceResolutionY, "deviceresolutiony", 0)                                         \
    X(Int, DeviceRange, "devicerange", 0)                                                     \
    X(Int, DeviceRangeManual, "devicerangemanual", 0)                                         \
    X(Int, Resolution, "gameplayresolution", 2)                                               \
    X(Int, ResolutionManual, "resolutionmanual", 0)                                           \
    X(Int, Memory, "memory", 0)                                                               \
    X(Int, RenderMirrors, "rendermirrors", 1)                                                 \
    X(Int, ShadowsHigh, "shadowshigh", 0)                                                     \
    X(Int, Antialiasing, "antialiasing", 1)                                                   \
    /* controls and display */                                                                \
    X(Int, DrivingMode, "drivingmode", 0)                                                     \
    X(Int, SetDrivingPopup, "drivingpopup", 0)                                                \
    X(Float, Sensitivity, "sensitivity", 1.0f)                                                \
    X(Int, Gear, "gear", 0)                                                                   \
    X(Int, Speed, "speed", 0)                                                                 \
    X(Int, SpeedLimiter, "speedlimiter", 1)                                                   \
    X(Int, SimpleCamera, "simplecamera", 0)                                                   \
    X(Int, Camera, "camera", 0)                                                               \
    X(Int, HideDashboard, "hidedashboard", 1)                                                 \
    X(Float, Volume, "volume", 1.0f)                                                          \
    X(Int, Tutorial, "tutorial", 0)                                                           \
    /* career and statistics */                                                               \
    X(Int, Money, "money", 0)                                                                 \
    X(Int, TotalXP, "xppoints", 0)                                                            \
    X(Int, Level, "level", 1)                                                                 \
    X(Float, TotalDistance, "totaldistance", 0.0f)                                            \
    X(Int, TotalTime, "totaltime", 0)                                                         \
    X(Int, TotalJobsDone, "totaljobsdone", 0)                                                 \
    X(Int, TotalRetries, "totalretries", 0)                                                   \
    X(Int, Vehicle, "vehicle", 0)                                                             \
    X(Int, PlayTimes, "playtimes", 0)                                                         \
    X(Int, FirstTime, "firsttime", 0)                                                         \
    X(Int, GameRated, "gamerated", 0)                                                         \
    /* monthly report */                                                                      \
    X(Int, MonthlyReport, "monthlyreport", 0)                                                 \
    X(Int, MonthlyReportCurrentReward, "monthlyreport_reward_current", 0)                     \
    X(Int, MonthlyReportPreviousReward, "monthlyreport_reward_previous", 0)                   \
    X(Int, MonthlyReportCurrentExpenses, "monthlyreport_expenses_current", 0)                 \
    X(Int, MonthlyReportPreviousExpenses, "monthlyreport_expenses_previous", 0)               \
    X(Int, MonthlyReportCurrentProfit, "monthlyreport_profit_current", 0)                     \
    X(Int, MonthlyReportPreviousProfit, "monthlyreport_profit_previous", 0)                   \
    X(Int, MonthlyReportSummary, "monthlyreport_summary", 0)                                  \
    /* the saved drive */                                                                     \
    X(Int, SavedOnce, "savedonce", 0)                                                         \
    X(Float, GameTime, "gametime", 12.0f)                                                     \
    X(Int, Weather, "gameweather", 0)                                                         \
    X(Int, Trailer, "has_trailer", 0)                                                         \
    X(Int, Fatigue, "fatigue_seconds", 0)                                                     \
    X(Int, JobCargo, "job_cargo", 0)                                                          \
    X(Int, JobDestCity, "job_dest_city", 0)                                                   \
    X(Int, JobDestCompany, "job_dest_company", 0)                                             \
    X(Int, JobReward, "job_reward", 0)                                                        \
    X(Float, JobDistance, "job_distance", 0.0f)                                               \
    X(Int, JobType, "jobtype", 0)                                                             \
    X(Int, RemainingJobTimer, "jobremainingtimer", 0)                                         \
    X(Float, TrailerCargoHealth, "trailer_health", 100.0f)                                    \
    X(Float, JobCargoDamage, "job_cargo_damage", 100.0f)                                      \
    /* the full length of the running job's timer; not part of the saved drive */             \
    X(Int, JobTimer, "jobtimer", 0)                                                           \
    /* online */                                                                              \
    X(Text, MPUsername, "mpusername", "Player")                                               \
    X(Text, MultiplayerMap, "mpmap", "0")                                                     \
    /* social and reward flags */                                                             \
    X(Int, FbLogin, "fblogin", 0)                                                             \
    X(Int, FbShared, "fbshared", 0)                                                           \
    X(Int, FbLiked, "fblike", 0)                                                              \
    X(Int, YoutubeSubscribed, "youtubesubscribed", 0)                                         \
    X(Int, Instagram, "instagram", 0)                                                         \
    X(Int, RewardVideo, "rewardvideo", 0)                                                     \
    X(Text, FBUserID, "fbuserid", "")                                                         \
    /* pairs that nothing in the game calls yet; kept so old saves keep their meaning */      \
    X(Int, JobTimed, "jobtimed", 0)                                                           \
    X(Int, TestMode, "testmode", 0)                                                           \
    X(Int, TrailerDamage, "trailer_damage", 0)                                                \
    X(Int, GoogleLogin, "googlelogin", 0)                                                     \
    X(Int, FbScoreShared, "fbscoreshared", 0)                                                 \
    X(Text, FBName, "fbname", "")                                                             \
    X(Text, FBEmail, "fbemail", "")                                                           \
    X(Int, MultiplayerVehicle, "mpvehicle", 0)

// Per-truck keys: the stem followed by the truck id in decimal. Get##Name(id), Set##Name(id, value).
// The last column is the id type of the get: the driven distance has always been read with a
// float id, and a whole float must name the same key as the int.
#define LEVEL_TRUCK_SETTINGS(X)                                                               \
    X(Int, PurchasedVehicle, "vehiclepurchased", 0, int)                                      \
    X(Float, TruckDistance, "truckdistance", 0.0f, float)                                     \
    /* -1: never stored, the truck keeps the tank its model carries */                        \
    X(Float, Fuel, "fuel_left_", -1.0f, int)                                                  \
    X(Int, VehicleDamage, "vehicle_damage", 0, int)                                           \
    /* tuning choices; -1 where the group has nothing fitted */                               \
    X(Int, VehiclePaint, "vehiclepaint", 0, int)                                              \
    X(Int, VehicleWheelsF, "vehiclewheelsf", 0, int)                                          \
    X(Int, VehicleWheelsR, "vehiclewheelsr", 0, int)                                          \
    X(Int, VehicleAntenna, "vehicleantenna", -1, int)                                         \
    X(Int, VehicleBeacon, "vehiclebeacon", -1, int)                                           \
    X(Int, VehicleExhaust, "vehicleexhaust", -1, int)                                         \
    X(Int, VehicleBullbar, "vehiclebullbar", -1, int)                                         \
    X(Int, VehicleFramecover, "vehicleframecover", -1, int)                                   \
    X(Int, VehicleGrillLeds, "vehiclegrillleds", -1, int)                                     \
    X(Int, VehicleTopBar, "vehicletopbar", -1, int)                                           \
    X(Int, VehicleSmallFlags, "vehiclesmallflags", -1, int)                                   \
    X(Int, VehicleBigFlags, "vehiclebigflags", -1, int)                                       \
    X(Int, VehicleBlowoff, "vehicleblowoff", -1, int)                                         \
    X(Text, VehicleNameplate, "vehiclenameplate", "", int)

// Three float keys each, the stem followed by "_x", "_y" and "_z", all defaulting to 0;
// rotations are Euler angles in degrees. Get##Name() gives a Vector3, Set##Name(x, y, z).
#define LEVEL_TRIPLE_SETTINGS(X)                                                              \
    X(VehiclePos, "vehicle_pos")                                                              \
    X(VehicleRot, "vehicle_rot")                                                              \
    X(TrailerPos, "trailer_pos")                                                              \
    X(TrailerRot, "trailer_rot")

// The single-player map. Its public pair is GetMap/SetMap, which route to "mpmap" while online,
// so the generated pair stays private.
#define LEVEL_ROUTED_SETTINGS(X) X(Text, SinglePlayerMap, "map", "0")
