// The quick reader of replies: it must take the replies servers actually send (the speed
// of large replies depends on it), and refuse an <i8> the library cannot word a refusal
// for.
#include <gtest/gtest.h>

#include <string>

#include "foundation/XmlRpcCodec.h"
#include "foundation/XmlRpcReader.h"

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
