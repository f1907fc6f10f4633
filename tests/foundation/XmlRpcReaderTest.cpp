// The quick reader of replies: it must take the replies servers actually send (the speed
// of large replies depends on it), refuse an <i8> the library cannot word a refusal for, and
// read no more of a reply than the game can use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/XmlRpcCodec.h"
#include "foundation/XmlRpcReader.h"
#include "support/LogCapture.h"

using namespace boutique;

TEST(XmlRpcReader, ReadsRepliesAsOurCodecAndPythonWriteThem) {
    const Value everyType(Dictionary{
        {"int", 7},
        {"big", Value(1LL << 40)},
        {"yes", true},
        {"real", -12.5},
        {"text", "Grüße <&> \U0001F457\r\n\t"},
        {"when", Date::fromUnix(1700000000)},
        {"bytes", Data(200, 0xA5)},
        {"nothing", Value()},
        {"list", Array{Array{}, Dictionary{}, "x"}},
    });
    const std::string ours = *XmlRpcCodec::encodeResponse(everyType);
    const std::string python =
        "<?xml version='1.0'?>\n<methodResponse>\n<params>\n<param>\n<value><struct>\n"
        "<member>\n<name>likes</name>\n<value><int>3</int></value>\n</member>\n"
        "<member>\n<name>name</name>\n<value><string>Ann &amp; Bo</string></value>\n</member>\n"
        "<member>\n<name>rating</name>\n<value><double>0.25</double></value>\n</member>\n"
        "<member>\n<name>seen</name>\n<value><dateTime.iso8601>20240102T03:04:05"
        "</dateTime.iso8601></value>\n</member>\n"
        "<member>\n<name>avatar</name>\n<value><base64>\nAAEC\n</base64>\n</value>\n</member>\n"
        "<member>\n<name>none</name>\n<value><nil/></value></member>\n"
        "</struct></value>\n</param>\n</params>\n</methodResponse>\n";
    const Value pythonValue(Dictionary{{"likes", 3},
                                       {"name", "Ann & Bo"},
                                       {"rating", 0.25},
                                       {"seen", Date::fromUnix(1704164645)},
                                       {"avatar", Data{0, 1, 2}},
                                       {"none", Value()}});
    const struct {
        const char* name;
        const std::string& xml;
        const Value& expected;
    } cases[] = {{"ours", ours, everyType}, {"python", python, pythonValue}};
    for (const auto& c : cases) {
        const std::optional<XmlRpcReply> reply = XmlRpcReader::readResponse(c.xml);
        ASSERT_TRUE(reply) << c.name << " was left to the library";
        ASSERT_TRUE(reply->succeeded()) << c.name << ": " << reply->message;
        EXPECT_EQ(reply->result, c.expected) << c.name << ": " << reply->result.describe();
    }

    const std::optional<XmlRpcReply> fault =
        XmlRpcReader::readResponse(XmlRpcCodec::encodeFault(-2, "no such user \U0001F457"));
    ASSERT_TRUE(fault);
    ASSERT_TRUE(fault->isFault());
    EXPECT_EQ(fault->faultCode, -2);
    EXPECT_EQ(fault->message, "no such user \U0001F457");
}

TEST(XmlRpcReader, RefusesAnI8ThatIsNotA64BitInteger) {
    // The library crashes while it words its refusal of these.
    for (const char* text : {"5 ", "abc", "-", "9223372036854775808", "1.5"}) {
        const std::string xml =
            "<?xml version=\"1.0\"?><methodResponse><params><param><value><i8>" +
            std::string(text) + "</i8></value></param></params></methodResponse>";
        const XmlRpcReply reply = XmlRpcCodec::decodeResponse(xml);
        EXPECT_TRUE(reply.failed()) << text << " was read as " << reply.result.describe();
        EXPECT_NE(reply.message.find("64-bit"), std::string::npos) << text << ": " << reply.message;
    }
}

namespace {

// A reply as Python's server writes it: a struct whose "pendingGifts" holds `gifts` messages
// (serverID 1, 2, ...) and whose "flags" member comes after them; `firstGiftValue` is the
// text of the first message's giftValue element.
std::string giftsReply(std::size_t gifts, const std::string& firstGiftValue = "<int>1</int>") {
    std::string xml =
        "<?xml version='1.0'?>\n<methodResponse>\n<params>\n<param>\n<value><struct>\n"
        "<member>\n<name>pendingGifts</name>\n<value><array><data>\n";
    for (std::size_t i = 1; i <= gifts; ++i) {
        xml += "<value><struct>\n<member>\n<name>serverID</name>\n<value><int>" +
               std::to_string(i) +
               "</int></value>\n</member>\n<member>\n<name>giftValue</name>\n<value>" +
               (i == 1 ? firstGiftValue : "<int>1</int>") +
               "</value>\n</member>\n<member>\n<name>username</name>\n<value><string>Nora"
               "</string></value>\n</member>\n</struct></value>\n";
    }
    xml +=
        "</data></array></value>\n</member>\n<member>\n<name>flags</name>\n<value><struct>\n"
        "<member>\n<name>returnPendingGifts</name>\n<value><int>1</int></value>\n</member>\n"
        "</struct></value>\n</member>\n</struct></value>\n</param>\n</params>\n"
        "</methodResponse>\n";
    return xml;
}

// The reply with a comment before its root element.
std::string withComment(std::string xml) {
    return xml.insert(xml.find("<methodResponse>"), "<!-- passed on by a proxy -->");
}

// `arrays` arrays of `each` integers, inside one array.
std::string nestedReply(std::size_t arrays, std::size_t each, const std::string& before = "") {
    std::string inner = "<value><array><data>";
    for (std::size_t i = 0; i < each; ++i) inner += "<value><int>7</int></value>";
    inner += "</data></array></value>";
    std::string xml =
        "<?xml version=\"1.0\"?>" + before + "<methodResponse><params><param><value><array><data>";
    for (std::size_t i = 0; i < arrays; ++i) xml += inner;
    return xml + "</data></array></value></param></params></methodResponse>";
}

}  // namespace

// A flood of elements (a queue of pending messages no one confirms, thousands of neighbours)
// is small on the wire and huge once read: an array keeps its first elements, in order, and
// what follows the array is read as usual.
TEST(XmlRpcReader, AnArrayPastTheLimitKeepsItsFirstElements) {
    using XmlRpcCodec::kMaxArrayElements;
    const struct {
        const char* name;
        std::string xml;
        std::size_t kept;
    } cases[] = {
        {"at the limit", giftsReply(kMaxArrayElements), kMaxArrayElements},
        {"one past it", giftsReply(kMaxArrayElements + 1), kMaxArrayElements},
        {"a flood", giftsReply(4 * kMaxArrayElements + 17), kMaxArrayElements},
        // A form the reader leaves to the library (a real with an exponent): the library
        // reads the reply with the same cut.
        {"read by the library", giftsReply(kMaxArrayElements + 40, "<double>1e0</double>"),
         kMaxArrayElements},
        // A comment leaves the whole reply to the library, which reads it cut all the same.
        {"with a comment", withComment(giftsReply(4 * kMaxArrayElements)), kMaxArrayElements},
    };
    for (const auto& c : cases) {
        test::LogCapture logs;
        const XmlRpcReply reply = XmlRpcCodec::decodeResponse(c.xml);
        const std::string said = logs.stop();
        ASSERT_TRUE(reply.succeeded()) << c.name << ": " << reply.message;
        const Array& gifts = reply.result["pendingGifts"].asArray();
        ASSERT_EQ(gifts.size(), c.kept) << c.name;
        for (std::size_t i = 0; i < gifts.size(); ++i) {
            ASSERT_EQ(gifts[i]["serverID"], Value(static_cast<int>(i + 1))) << c.name;
            ASSERT_EQ(gifts[i]["username"], Value("Nora")) << c.name;
        }
        EXPECT_EQ(reply.result["flags"]["returnPendingGifts"], Value(1)) << c.name;
        const bool cut = c.xml.size() > giftsReply(kMaxArrayElements).size();
        EXPECT_EQ(said.find("read in part") != std::string::npos, cut) << c.name << ": " << said;
        EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
    }
}

// Arrays inside arrays are each cut, and the values kept in all stay within their own limit:
// past it the reply is refused, whichever reader would read it. A reply whose elements are
// out of order is counted whole, as the parser would meet it.
TEST(XmlRpcReader, NestedArraysAreCutEachAndBoundTogether) {
    using XmlRpcCodec::kMaxArrayElements;
    using XmlRpcCodec::kMaxValues;
    {
        test::LogCapture logs;
        const XmlRpcReply reply =
            XmlRpcCodec::decodeResponse(nestedReply(3, kMaxArrayElements + 2));
        ASSERT_TRUE(reply.succeeded()) << reply.message;
        ASSERT_EQ(reply.result.size(), 3u);
        for (const Value& inner : reply.result.asArray())
            EXPECT_EQ(inner.size(), kMaxArrayElements);
        EXPECT_NE(logs.stop().find("3 arrays of more than"), std::string::npos);
    }
    // Each array within the limit, all of them together past the values a reply may bring;
    // the same reply with a comment is the library's to read.
    const std::size_t arrays = kMaxValues / kMaxArrayElements + 1;
    const struct {
        const char* name;
        std::string xml;
    } floods[] = {
        {"plain", nestedReply(arrays, kMaxArrayElements)},
        {"for the library", nestedReply(arrays, kMaxArrayElements, "<!-- many -->")},
        {"cut and still too many", nestedReply(arrays, kMaxArrayElements + 9)},
        {"out of order",
         [&] {
             std::string xml = nestedReply(1, 2 * kMaxValues);
             return xml.replace(xml.rfind("</data>"), 7, "</struct>");
         }()},
    };
    for (const auto& c : floods) {
        test::LogCapture logs;
        const XmlRpcReply reply = XmlRpcCodec::decodeResponse(c.xml);
        EXPECT_TRUE(reply.failed()) << c.name << " was read: " << reply.result.size();
        EXPECT_NE(reply.message.find("more than the limit of " + std::to_string(kMaxValues)),
                  std::string::npos)
            << c.name << ": " << reply.message;
        EXPECT_NE(logs.stop().find("XML-RPC reply refused"), std::string::npos) << c.name;
    }
}
