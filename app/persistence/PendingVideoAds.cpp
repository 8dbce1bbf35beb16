/*
 * Gives the list of advert ids its JSON form through the shared record codec, plus one shared
 * empty value as the default.
 */
#include "app/persistence/PendingVideoAds.h"

#include "net/records/RecordCodec.h"

template <class R, class F>
  requires QXNetwork::codec::Is<R, PendingVideoAds>
void Members(R& r, F&& f) {
  // This name is part of the stored text.
  f("ids", r.ids);
}

const PendingVideoAds& PendingVideoAds::Empty() {
  static const PendingVideoAds empty{};
  return empty;
}

QXNetwork::Json ToJson(const PendingVideoAds& record) { return QXNetwork::codec::Write(record); }
void FromJson(const QXNetwork::Json& json, PendingVideoAds& record) { QXNetwork::codec::Read(json, record); }
std::string ToString(const PendingVideoAds& record) { return QXNetwork::codec::Text(record); }
