// The tagging tool's ".tag" configuration reader (tools/tagger), fed two ways. The first byte
// picks: 0, the rest is a configuration file as the tool finds it (written by anybody); 1, the
// rest gives the values of a track (one a line), which the program writes into a ".tag" file
// with its own writer, and the tool must read back exactly those values or refuse the file.

#include "FuzzSupport.h"

#include "TagConfig.h"
#include "tagging/TagManagerServiceImpl.h"

#include <string_view>

using namespace vorna;
using vorna::fuzz::check;
using vorna::fuzz::fail;

namespace {

std::string fileOf(const tagger::TagConfig& config)
{
    std::string out;
    for (std::size_t i = 0; i < tagger::kKeyCount; ++i)
        out += std::string(tagger::kKeyNames[i]) + "=\"" + config.values[i] + "\"\n";
    return out;
}

void readAnyFile(std::string_view text)
{
    std::string error;
    const auto config = tagger::parseTagConfig(text, &error);
    if (!config) {
        check(!error.empty(), "a refused file needs a reason");
        return;
    }
    // A file that was read is exactly the file of those values: nothing was skipped or guessed.
    check(fileOf(*config) == text, "the values read do not make up the file read");
}

void readOurOwnFile(const QByteArray& input)
{
    const QList<QByteArray> f = fuzz::fields(input, 15);
    auto text = [&](int i) { return QString::fromUtf8(f[i]); };
    TagValues v;
    v.artist = text(0);
    v.title = text(1);
    v.albumTitle = text(2);
    v.year = text(3);
    v.trackNumber = text(4);
    v.genre = text(5);
    v.albumArtist = text(6);
    v.composer = text(7);
    v.copyright = text(8);
    v.discNumber = text(9);
    v.discTotal = text(10);
    v.isrc = text(11);
    v.trackId = text(12);
    v.trackTotal = text(13);
    v.work = text(14);

    const QByteArray file = TagManagerServiceImpl::tagFileContents(v);
    std::string error;
    const auto config = tagger::parseTagConfig(std::string_view(file.constData(), std::size_t(file.size())), &error);
    if (!config) {
        // Only a value holding a quote and a line feed can make our own file ambiguous.
        check(file.count("\"\n") > qsizetype(tagger::kKeyCount), "our own plain file was refused",
              QString::fromStdString(error));
        return;
    }
    using tagger::Key;
    const std::pair<Key, QString> expected[] = {
        {Key::Artist, v.artist},         {Key::Title, v.title},           {Key::Album, v.albumTitle},
        {Key::Year, v.year},             {Key::Track, v.trackNumber},     {Key::Genre, v.genre},
        {Key::AlbumArtist, v.albumArtist}, {Key::Composer, v.composer},   {Key::Copyright, v.copyright},
        {Key::DiscNumber, v.discNumber}, {Key::DiscTotal, v.discTotal},   {Key::Isrc, v.isrc},
        {Key::TrackId, v.trackId},       {Key::TrackNumber, v.trackNumber}, {Key::TrackTotal, v.trackTotal},
        {Key::Work, v.work},
    };
    for (const auto& [key, value] : expected)
        if ((*config)[key] != value.toStdString())
            fail("the tool read another value than the program wrote",
                 QString::fromLatin1(tagger::kKeyNames[std::size_t(key)].data()) + QStringLiteral(": ") + value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0)
        readAnyFile(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    else
        readOurOwnFile(fuzz::bytes(data + 1, size - 1));
    return 0;
}
