/*
 * Converts the online player counts to and from JSON and text through the codec's member table.
 */
#include "net/records/OnlineMetrics.h"

#include "net/records/RecordCodec.h"

namespace QXNetwork {

Json ToJson(const OnlineMetrics& record) { return codec::Write(record); }
void FromJson(const Json& json, OnlineMetrics& record) { codec::Read(json, record); }
std::string ToString(const OnlineMetrics& record) { return codec::Text(record); }

}  // namespace QXNetwork
