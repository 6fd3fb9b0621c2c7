#include "TagWriter.h"

#include "ToolArguments.h"

#include <aifffile.h>
#include <asffile.h>
#include <asfpicture.h>
#include <asftag.h>
#include <attachedpictureframe.h>
#include <commentsframe.h>
#include <flacfile.h>
#include <flacpicture.h>
#include <id3v2tag.h>
#include <infotag.h>
#include <mp4coverart.h>
#include <mp4file.h>
#include <mp4tag.h>
#include <mpegfile.h>
#include <textidentificationframe.h>
#include <wavfile.h>
#include <xiphcomment.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>

namespace tagger {

namespace {

// Our own store identifier, kept under a name that cannot meet another program's field.
constexpr const char* kTrackIdField = "VORNA_TRACK_ID";

struct Cover {
    TagLib::ByteVector data;
    std::string mime;
};

TagLib::String str(const std::string& utf8)
{
    return TagLib::String(utf8, TagLib::String::UTF8);
}

std::optional<unsigned> number(const std::string& text)
{
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return static_cast<unsigned>(std::stoul(text));
}

// Both keys hold the track number; the later one wins when they differ.
std::string trackNumber(const TagConfig& c)
{
    return c[Key::TrackNumber].empty() ? c[Key::Track] : c[Key::TrackNumber];
}

// "n/total" as ID3v2 and ASF write a position in a set; just "n" without a total.
std::string position(const std::string& n, const std::string& total)
{
    return total.empty() ? n : n + "/" + total;
}

std::string lowerExtension(const std::filesystem::path& file)
{
    std::string ext = displayPath(file.extension());
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

std::string imageMime(const TagLib::ByteVector& data)
{
    if (data.startsWith(TagLib::ByteVector("\xFF\xD8\xFF", 3)))
        return "image/jpeg";
    if (data.startsWith(TagLib::ByteVector("\x89PNG\r\n\x1A\n", 8)))
        return "image/png";
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return "image/gif";
    if (data.startsWith("BM"))
        return "image/bmp";
    return {};
}

// The picture named by the configuration, relative to the working directory. A missing or
// unreadable picture leaves the file without a cover; that is not a failure.
std::optional<Cover> loadCover(const TagConfig& config, std::ostream& out)
{
    const std::string& name = config[Key::Picture];
    if (name.empty())
        return std::nullopt;
    const std::filesystem::path path = std::filesystem::u8path(name);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        out << "No cover: " << name << " cannot be read (" << ec.message() << ")\n";
        return std::nullopt;
    }
    if (size > kMaxPicture) {
        out << "Cover skipped: " << name << " has " << size << " bytes, more than any container here takes\n";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        out << "No cover: " << name << " cannot be read\n";
        return std::nullopt;
    }
    Cover cover{TagLib::ByteVector(bytes.data(), static_cast<unsigned>(bytes.size())), {}};
    cover.mime = imageMime(cover.data);
    if (cover.mime.empty()) {
        out << "Cover skipped: " << name << " is not a JPEG, PNG, GIF or BMP picture\n";
        return std::nullopt;
    }
    return cover;
}

bool fits(const std::optional<Cover>& cover, std::size_t limit, const char* container, std::ostream& out)
{
    if (!cover)
        return false;
    if (cover->data.size() > limit) {
        out << "Cover skipped: " << cover->data.size() << " bytes do not fit into " << container << " (at most " << limit
            << ")\n";
        return false;
    }
    return true;
}

// ---- ID3v2 (MP3, and the ID3 chunks of WAV and AIFF) ----

TagLib::String::Type id3Encoding(const TagLib::String& s)
{
    // Version 2.3 has no UTF-8; UTF-16 with a byte order mark is what its readers understand.
    return s.isLatin1() ? TagLib::String::Latin1 : TagLib::String::UTF16;
}

void setId3Text(TagLib::ID3v2::Tag* tag, const char* id, const std::string& value)
{
    if (value.empty())
        return;
    tag->removeFrames(id);
    const TagLib::String text = str(value);
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, id3Encoding(text));
    frame->setText(text);
    tag->addFrame(frame);
}

void setId3User(TagLib::ID3v2::Tag* tag, const char* description, const std::string& value)
{
    if (value.empty())
        return;
    while (auto* old = TagLib::ID3v2::UserTextIdentificationFrame::find(tag, description))
        tag->removeFrame(old);
    const TagLib::String text = str(value);
    tag->addFrame(new TagLib::ID3v2::UserTextIdentificationFrame(description, TagLib::StringList(text), id3Encoding(text)));
}

void writeId3v2(TagLib::ID3v2::Tag* tag, const TagConfig& c, const std::optional<Cover>& cover, std::ostream& out)
{
    setId3Text(tag, "TPE1", c[Key::Artist]);
    setId3Text(tag, "TIT2", c[Key::Title]);
    setId3Text(tag, "TALB", c[Key::Album]);
    // TDRC is turned into TYER when the tag is written as version 2.3.
    setId3Text(tag, "TDRC", c[Key::Year]);
    const std::string track = trackNumber(c);
    if (!track.empty())
        setId3Text(tag, "TRCK", position(track, c[Key::TrackTotal]));
    setId3Text(tag, "TCON", c[Key::Genre]);
    if (!c[Key::Comment].empty()) {
        const TagLib::String text = str(c[Key::Comment]);
        const TagLib::ID3v2::FrameList comments = tag->frameList("COMM");
        for (auto* frame : comments) {
            auto* comment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(frame);
            if (comment && comment->description().isEmpty())
                tag->removeFrame(frame);
        }
        auto* comment = new TagLib::ID3v2::CommentsFrame(id3Encoding(text));
        comment->setLanguage("eng");
        comment->setText(text);
        tag->addFrame(comment);
    }
    setId3Text(tag, "TPE2", c[Key::AlbumArtist]);
    setId3Text(tag, "TCOM", c[Key::Composer]);
    setId3Text(tag, "TCOP", c[Key::Copyright]);
    if (!c[Key::DiscNumber].empty())
        setId3Text(tag, "TPOS", position(c[Key::DiscNumber], c[Key::DiscTotal]));
    setId3Text(tag, "TENC", c[Key::EncodedBy]);
    setId3Text(tag, "TSRC", c[Key::Isrc]);
    setId3User(tag, "LICENSE", c[Key::License]);
    setId3User(tag, kTrackIdField, c[Key::TrackId]);
    // iTunes and the common players read the work from TIT1.
    setId3Text(tag, "TIT1", c[Key::Work]);

    if (fits(cover, kMaxId3v2Picture, "an ID3v2 tag", out)) {
        const TagLib::ID3v2::FrameList pictures = tag->frameList("APIC");
        for (auto* frame : pictures) {
            auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
            if (picture && picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover)
                tag->removeFrame(frame);
        }
        auto* picture = new TagLib::ID3v2::AttachedPictureFrame;
        picture->setTextEncoding(TagLib::String::Latin1);
        picture->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        picture->setMimeType(cover->mime);
        picture->setPicture(cover->data);
        tag->addFrame(picture);
    }
}

// ID3v2.3 rather than 2.4: Windows Explorer and Windows Media Player up to Windows 10 show nothing
// for 2.4 tags, and many car radios, portable players and older taggers read only 2.3, while every
// reader of 2.4 also reads 2.3. What 2.4 adds that we would use (UTF-8 text, the TDRC date) is
// covered in 2.3 by UTF-16 text and TYER.
constexpr auto kId3Version = TagLib::ID3v2::v3;

bool writeMpeg(const std::filesystem::path& file, const TagConfig& c, const std::optional<Cover>& cover, std::ostream& out)
{
    TagLib::MPEG::File f(file.c_str());
    if (!f.isValid())
        return false;
    writeId3v2(f.ID3v2Tag(true), c, cover, out);
    // The ID3v1 and APE tags a file may carry cannot hold most of the values; dropping them
    // leaves readers one set of tags.
    return f.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, kId3Version, TagLib::File::DoNotDuplicate);
}

bool writeAiff(const std::filesystem::path& file, const TagConfig& c, const std::optional<Cover>& cover, std::ostream& out)
{
    TagLib::RIFF::AIFF::File f(file.c_str());
    if (!f.isValid())
        return false;
    writeId3v2(f.tag(), c, cover, out);
    return f.save(kId3Version);
}

bool writeWav(const std::filesystem::path& file, const TagConfig& c, const std::optional<Cover>& cover, std::ostream& out)
{
    TagLib::RIFF::WAV::File f(file.c_str());
    if (!f.isValid())
        return false;
    writeId3v2(f.ID3v2Tag(), c, cover, out);

    // The INFO list is what Windows Explorer and many editors read from a WAV file. It holds no
    // picture, no album artist, composer or ISRC (its own "ISRC" field means the source).
    TagLib::RIFF::Info::Tag* info = f.InfoTag();
    auto field = [info](const char* id, const std::string& value) {
        if (!value.empty())
            info->setFieldText(id, str(value));
    };
    field("IART", c[Key::Artist]);
    field("INAM", c[Key::Title]);
    field("IPRD", c[Key::Album]);
    field("ICRD", c[Key::Year]);
    field("ITRK", trackNumber(c));
    field("IPRT", trackNumber(c));
    field("IGNR", c[Key::Genre]);
    field("ICMT", c[Key::Comment]);
    field("ICOP", c[Key::Copyright]);
    return f.save(TagLib::RIFF::WAV::File::AllTags, TagLib::File::StripNone, kId3Version);
}

// ---- FLAC (Vorbis comments) ----

bool writeFlac(const std::filesystem::path& file, const TagConfig& c, const std::optional<Cover>& cover, std::ostream& out)
{
    TagLib::FLAC::File f(file.c_str());
    if (!f.isValid())
        return false;
    TagLib::Ogg::XiphComment* x = f.xiphComment(true);
    auto field = [x](const char* key, const std::string& value) {
        if (!value.empty())
            x->addField(key, str(value), true);
    };
    field("ARTIST", c[Key::Artist]);
    field("TITLE", c[Key::Title]);
    field("ALBUM", c[Key::Album]);
    field("DATE", c[Key::Year]);
    field("TRACKNUMBER", trackNumber(c));
    field("GENRE", c[Key::Genre]);
    field("COMMENT", c[Key::Comment]);
    field("ALBUMARTIST", c[Key::AlbumArtist]);
    field("COMPOSER", c[Key::Composer]);
    field("COPYRIGHT", c[Key::Copyright]);
    field("DISCNUMBER", c[Key::DiscNumber]);
    field("DISCTOTAL", c[Key::DiscTotal]);
    field("ENCODEDBY", c[Key::EncodedBy]);
    field("ISRC", c[Key::Isrc]);
    field("LICENSE", c[Key::License]);
    field(kTrackIdField, c[Key::TrackId]);
    field("TRACKTOTAL", c[Key::TrackTotal]);
    field("WORK", c[Key::Work]);

    if (fits(cover, kMaxFlacPicture, "a FLAC picture block", out)) {
        const TagLib::List<TagLib::FLAC::Picture*> pictures = f.pictureList();
        for (auto* old : pictures) {
            if (old->type() == TagLib::FLAC::Picture::FrontCover)
                f.removePicture(old, true);
        }
        auto* picture = new TagLib::FLAC::Picture;
        picture->setType(TagLib::FLAC::Picture::FrontCover);
        picture->setMimeType(cover->mime);
        picture->setData(cover->data);
        f.addPicture(picture);
    }
    return f.save();
}

// ---- MP4 / M4A ----

bool writeMp4(const std::filesystem::path& file, const TagConfig& c, const std::optional<Cover>& cover, std::ostream& out)
{
    TagLib::MP4::File f(file.c_str());
    if (!f.isValid())
        return false;
    TagLib::MP4::Tag* t = f.tag();
    if (!t)
        return false;
    auto text = [t](const char* atom, const std::string& value) {
        if (!value.empty())
            t->setItem(atom, TagLib::MP4::Item(TagLib::StringList(str(value))));
    };
    // Numbers live in binary pairs (number, total); text that is not a number cannot go there.
    auto pair = [t, &out](const char* atom, const char* what, const std::string& n, const std::string& total) {
        if (n.empty())
            return;
        const auto first = number(n);
        const auto second = total.empty() ? std::optional<unsigned>(0) : number(total);
        if (!first || !second) {
            out << "Skipped " << what << " \"" << position(n, total) << "\": not a number\n";
            return;
        }
        t->setItem(atom, TagLib::MP4::Item(static_cast<int>(*first), static_cast<int>(*second)));
    };
    text("\xA9" "ART", c[Key::Artist]);
    text("\xA9" "nam", c[Key::Title]);
    text("\xA9" "alb", c[Key::Album]);
    text("\xA9" "day", c[Key::Year]);
    pair("trkn", "track number", trackNumber(c), c[Key::TrackTotal]);
    text("\xA9" "gen", c[Key::Genre]);
    text("\xA9" "cmt", c[Key::Comment]);
    text("aART", c[Key::AlbumArtist]);
    text("\xA9" "wrt", c[Key::Composer]);
    text("cprt", c[Key::Copyright]);
    pair("disk", "disc number", c[Key::DiscNumber], c[Key::DiscTotal]);
    text("\xA9" "enc", c[Key::EncodedBy]);
    text("----:com.apple.iTunes:ISRC", c[Key::Isrc]);
    text("----:com.apple.iTunes:LICENSE", c[Key::License]);
    text((std::string("----:com.apple.iTunes:") + kTrackIdField).c_str(), c[Key::TrackId]);
    text("\xA9" "wrk", c[Key::Work]);

    if (fits(cover, kMaxPicture, "an MP4 cover atom", out)) {
        TagLib::MP4::CoverArt::Format format = TagLib::MP4::CoverArt::JPEG;
        if (cover->mime == "image/png")
            format = TagLib::MP4::CoverArt::PNG;
        else if (cover->mime == "image/gif")
            format = TagLib::MP4::CoverArt::GIF;
        else if (cover->mime == "image/bmp")
            format = TagLib::MP4::CoverArt::BMP;
        TagLib::MP4::CoverArtList list;
        list.append(TagLib::MP4::CoverArt(format, cover->data));
        t->setItem("covr", TagLib::MP4::Item(list));
    }
    return f.save();
}

// ---- WMA (ASF attributes) ----

bool writeAsf(const std::filesystem::path& file, const TagConfig& c, const std::optional<Cover>& cover, std::ostream& out)
{
    TagLib::ASF::File f(file.c_str());
    if (!f.isValid())
        return false;
    TagLib::ASF::Tag* t = f.tag();
    if (!t)
        return false;
    auto attr = [t](const char* name, const std::string& value) {
        if (!value.empty())
            t->setAttribute(name, TagLib::ASF::Attribute(str(value)));
    };
    if (!c[Key::Artist].empty())
        t->setArtist(str(c[Key::Artist]));
    if (!c[Key::Title].empty())
        t->setTitle(str(c[Key::Title]));
    if (!c[Key::Comment].empty())
        t->setComment(str(c[Key::Comment]));
    if (!c[Key::Copyright].empty())
        t->setCopyright(str(c[Key::Copyright]));
    attr("WM/AlbumTitle", c[Key::Album]);
    attr("WM/Year", c[Key::Year]);
    const std::string track = trackNumber(c);
    if (!track.empty()) {
        // Windows Media Player keeps the track number as a 32-bit number; text serves otherwise.
        if (const auto n = number(track))
            t->setAttribute("WM/TrackNumber", TagLib::ASF::Attribute(*n));
        else
            attr("WM/TrackNumber", track);
    }
    attr("WM/Genre", c[Key::Genre]);
    attr("WM/AlbumArtist", c[Key::AlbumArtist]);
    attr("WM/Composer", c[Key::Composer]);
    if (!c[Key::DiscNumber].empty())
        attr("WM/PartOfSet", position(c[Key::DiscNumber], c[Key::DiscTotal]));
    attr("WM/EncodedBy", c[Key::EncodedBy]);
    attr("WM/ISRC", c[Key::Isrc]);
    attr("LICENSE", c[Key::License]);
    attr(kTrackIdField, c[Key::TrackId]);
    // ASF has no attribute of its own for the number of tracks.
    attr("TotalTracks", c[Key::TrackTotal]);
    attr("WM/ContentGroupDescription", c[Key::Work]);

    // Pictures over 64 KiB do not fit the extended content description, whose values have a
    // 16-bit length; TagLib then stores the attribute in the metadata library object, as Windows
    // Media Player itself does for large pictures.
    if (fits(cover, kMaxPicture, "an ASF picture attribute", out)) {
        TagLib::ASF::Picture picture;
        picture.setType(TagLib::ASF::Picture::FrontCover);
        picture.setMimeType(cover->mime);
        picture.setPicture(cover->data);
        t->setAttribute("WM/Picture", TagLib::ASF::Attribute(picture));
    }
    return f.save();
}

}  // namespace

bool writeTags(const std::filesystem::path& audioFile, const TagConfig& config, std::ostream& out, std::ostream& err)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(audioFile, ec)) {
        err << "Audio file not found: " << displayPath(audioFile) << "\n";
        return false;
    }
    const std::string ext = lowerExtension(audioFile);
    using Writer = bool (*)(const std::filesystem::path&, const TagConfig&, const std::optional<Cover>&, std::ostream&);
    Writer writer = nullptr;
    if (ext == ".flac")
        writer = writeFlac;
    else if (ext == ".mp3")
        writer = writeMpeg;
    else if (ext == ".m4a" || ext == ".mp4" || ext == ".m4b")
        writer = writeMp4;
    else if (ext == ".wav")
        writer = writeWav;
    else if (ext == ".aif" || ext == ".aiff" || ext == ".aifc")
        writer = writeAiff;
    else if (ext == ".wma" || ext == ".asf")
        writer = writeAsf;
    if (!writer) {
        err << "Unsupported audio file type: " << displayPath(audioFile) << "\n";
        return false;
    }
    const std::optional<Cover> cover = loadCover(config, out);

    // The tags go into a copy that then replaces the file in one step: a crash or a full disk
    // while a container is being rewritten must not leave the user's track half written.
    const std::filesystem::path working = taggingWorkingPath(audioFile);
    std::filesystem::copy_file(audioFile, working, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        err << "Cannot copy " << displayPath(audioFile) << " for tagging: " << ec.message() << "\n";
        std::filesystem::remove(working, ec);
        return false;
    }
    if (!writer(working, config, cover, out)) {
        std::filesystem::remove(working, ec);
        err << "Could not write tags into " << displayPath(audioFile) << " (unreadable file or failed save)\n";
        return false;
    }
    std::filesystem::rename(working, audioFile, ec);
    if (ec) {
        err << "Cannot replace " << displayPath(audioFile) << ": " << ec.message() << "\n";
        std::filesystem::remove(working, ec);
        return false;
    }
    out << "Tagged " << displayPath(audioFile) << "\n";
    return true;
}

}  // namespace tagger
