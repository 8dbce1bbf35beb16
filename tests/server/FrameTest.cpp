/*
 * Pins down the wire form of a socket frame, a JSON array of join reference, reference, topic,
 * event and payload. Decoding is checked through the error it reports and through whether that
 * error can be answered, encoding through the exact text it gives. The last test joins both
 * halves: what EncodeFrame writes for a damaged string must be accepted by DecodeFrame.
 */
#include "server/Frame.h"

#include <gtest/gtest.h>

using namespace server;

TEST(FrameCodec, DecodesTheFiveElementForm) {
  auto d = DecodeFrame(R"(["3","7","global:abc","phx_join",{"version":4}])");
  ASSERT_EQ(d.error, FrameError::None);
  EXPECT_EQ(d.frame.joinRef, "3");
  EXPECT_EQ(d.frame.ref, "7");
  EXPECT_EQ(d.frame.topic, "global:abc");
  EXPECT_EQ(d.frame.event, "phx_join");
  EXPECT_EQ(d.frame.payload["version"], 4);
}

TEST(FrameCodec, NullReferencesAreAccepted) {
  auto d = DecodeFrame(R"([null,"1","phoenix","heartbeat",{}])");
  ASSERT_EQ(d.error, FrameError::None);
  EXPECT_TRUE(d.frame.joinRef.is_null());
}

// A frame is answerable only when its references and topic passed, since a reply has to repeat
// them. So a null event or an array payload can be answered, while a bad reference or topic
// cannot, although the text was a proper five-element array.
TEST(FrameCodec, MalformedFrames) {
  struct Case {
    const char* name;
    std::string text;
    FrameError  error;
    bool        answerable;
  } cases[] = {
      {"empty", "", FrameError::NotJson, false},
      {"not json", "hello", FrameError::NotJson, false},
      {"truncated", R"(["1","1","t","e",{})", FrameError::NotJson, false},
      {"ill-formed utf-8", "[\"1\",\"1\",\"t\",\"\xff\",{}]", FrameError::NotJson, false},
      {"object", R"({"topic":"t"})", FrameError::NotArray, false},
      {"four elements", R"(["1","1","t","e"])", FrameError::NotArray, false},
      {"six elements", R"(["1","1","t","e",{},1])", FrameError::NotArray, false},
      {"object ref", R"(["1",{},"t","e",{}])", FrameError::BadRef, false},
      {"long ref", "[\"1\",\"" + std::string(100, '9') + "\",\"t\",\"e\",{}]", FrameError::BadRef, false},
      {"number topic", R"(["1","1",5,"e",{}])", FrameError::BadTopic, false},
      {"empty topic", R"(["1","1","","e",{}])", FrameError::BadTopic, false},
      {"huge topic", "[\"1\",\"1\",\"" + std::string(500, 't') + "\",\"e\",{}]", FrameError::BadTopic, false},
      {"null event", R"(["1","1","t",null,{}])", FrameError::BadEvent, true},
      {"empty event", R"(["1","1","t","",{}])", FrameError::BadEvent, true},
      {"array payload", R"(["1","1","t","e",[]])", FrameError::BadPayload, true},
      {"string payload", R"(["1","1","t","e","x"])", FrameError::BadPayload, true},
      {"null payload", R"(["1","1","t","e",null])", FrameError::BadPayload, true},
  };
  for (const auto& c : cases) {
    auto d = DecodeFrame(c.text);
    EXPECT_EQ(d.error, c.error) << c.name;
    EXPECT_EQ(d.answerable, c.answerable) << c.name;
  }
}

TEST(FrameCodec, EncodesRepliesTheClientReads) {
  // The exact text also fixes the order of keys: status before response, and code, reason, info
  // inside it.
  Frame f{"3", "7", "global:abc", "phx_reply", ErrorReply(103, "topic mismatch", {{"profile_uid", "p1"}}), nullptr};
  EXPECT_EQ(EncodeFrame(f),
            R"(["3","7","global:abc","phx_reply",{"status":"error","response":{"code":103,"reason":"topic mismatch","info":{"profile_uid":"p1"}}}])");
  Frame push{"3", nullptr, "global:abc", "on_metrics", Json::object(), nullptr};
  EXPECT_EQ(EncodeFrame(push), R"(["3",null,"global:abc","on_metrics",{}])");
  // The payload member still holds an empty object, so the entries in the result can only come
  // from this text.
  push.encodedPayload = std::make_shared<const std::string>(R"({"global":{"entries":[]}})");
  EXPECT_EQ(EncodeFrame(push), R"(["3",null,"global:abc","on_metrics",{"global":{"entries":[]}}])")
      << "a payload encoded once for many sockets stands in for the payload";
}

TEST(FrameCodec, BrokenBytesInOutgoingTextDoNotThrow) {
  Frame f{nullptr, nullptr, "t", "e", {{"name", std::string("a\xff")}}, nullptr};
  std::string text;
  EXPECT_NO_THROW(text = EncodeFrame(f));
  // The decoder refuses ill-formed UTF-8, as the table above shows, so success here means the
  // stray 0xff byte did not reach the output.
  EXPECT_EQ(DecodeFrame(text).error, FrameError::None);
}
