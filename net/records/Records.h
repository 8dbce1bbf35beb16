// Every server record in one include.
#pragma once

#include "net/records/Account.h"
#include "net/records/Chat.h"
#include "net/records/Configuration.h"
#include "net/records/CostsData.h"
#include "net/records/DateTime.h"
#include "net/records/Game.h"
#include "net/records/GameResult.h"
#include "net/records/JsonUInt64Converter.h"
#include "net/records/LeaderboardData.h"
#include "net/records/OnlineMetrics.h"
#include "net/records/Player.h"
#include "net/records/Profile.h"
#include "net/records/Room.h"
#include "net/records/Stat.h"
