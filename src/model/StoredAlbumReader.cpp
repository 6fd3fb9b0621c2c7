/*
 * Reads one stored album, written as JSON by the program, directly into an AlbumModel without
 * building a document tree. Reader moves a cursor over the text and hands each object member's key
 * to a callback. The per-type functions (album, track, goodie and their wire parts) map each key
 * to a field and refuse any key they do not know. Required records which mandatory members were
 * seen, and TrackBlocks allocates tracks in shared blocks. A failure anywhere gives nullptr for
 * the whole album, never a partly filled one.
 */
#include "model/StoredAlbumReader.h"

#include "model/AlbumModel.h"
#include "model/GoodieModel.h"
#include "model/ModelError.h"
#include "model/TrackModel.h"
#include "wire/StringJson.h"

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <cstring>
#include <string>

namespace vorna {

namespace {

// Every reading function returns false to give the text up; what it wrote by then is thrown away
// with the half-read album. Values are assigned in document order and every assignment replaces
// the whole value, so a repeated key ends with its last value, as in nlohmann's document.
class Reader {
public:
    // The view is only borrowed: p_, end_ and the raw views kept in seen_ all point into `text`,
    // which must outlive the reader.
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool atEnd()
    {
        skipSpace();
        // Trailing blanks are allowed; anything else left over means the text did not end with the
        // album object.
        return p_ == end_;
    }

    // Blanks are skipped first, so any token may be preceded by whitespace. On a mismatch the
    // cursor stays just after those blanks.
    bool take(char c)
    {
        skipSpace();
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }

    bool null() { return word("null"); }

    // `member(key)` reads the value of each member.
    template <typename F>
    bool object(F&& member)
    {
        if (!take('{'))
            return false;
        // An empty object "{}" calls no handler at all.
        if (take('}'))
            return true;
        do {
            std::string_view key;
            // The member callback must read the value itself, and it returns false for an unknown
            // key, which fails the whole object. A repeated key is simply handled again.
            if (!readKey(key) || !take(':') || !member(key))
                return false;
        } while (take(','));
        // After a comma the loop expects another key, so a trailing comma before "}" fails.
        return take('}');
    }

    // `element()` reads each element.
    template <typename F>
    bool array(F&& element)
    {
        if (!take('['))
            return false;
        // "[]" calls `element` zero times; as with objects, a trailing comma before "]" is
        // refused.
        if (take(']'))
            return true;
        do {
            if (!element())
                return false;
        } while (take(','));
        return take(']');
    }

    bool text(QString& out)
    {
        skipSpace();
        if (p_ >= end_ || *p_ != '"')
            return false;
        const char* begin = p_ + 1;
        const char* q = begin;
        unsigned char high = 0;
        while (q < end_) {
            const auto c = static_cast<unsigned char>(*q);
            // The scan stops at the closing quote, a backslash or a control byte; only the first
            // of these can take the fast path below.
            if (c == '"' || c == '\\' || c < 0x20)
                break;
            // OR-ing every byte shows afterwards whether any byte had its high bit set, so pure
            // ASCII runs skip the UTF-8 check.
            high |= c;
            ++q;
        }
        if (q < end_ && *q == '"') {
            // No escapes: the text is the run itself. The tracks of an album repeat most of
            // their texts (artists, folders, genre, format), and a text read before in this
            // album is shared instead of allocated again: far less memory for a long queue, and
            // far fewer fresh pages touched while reading it.
            const std::string_view run(begin, std::size_t(q - begin));
            // The cache is direct-mapped: each of its 256 slots holds one entry chosen by hash,
            // and a new text evicts whatever shared its slot. A hit is confirmed by comparing the
            // raw bytes, so a hash collision only costs a miss. Assigning a cached QString shares
            // its data instead of copying the characters.
            Seen& seen = seen_[std::hash<std::string_view>{}(run) % seen_.size()];
            if (seen.filled && seen.raw == run) {
                out = seen.text;
            } else {
                // Invalid UTF-8 fails the album rather than being replaced, and the bad run is
                // never cached.
                if (high >= 0x80 && !QByteArrayView(run.data(), qsizetype(run.size())).isValidUtf8())
                    return false;
                out = QString::fromUtf8(run.data(), qsizetype(run.size()));
                seen = {true, run, out};
            }
            // Moves past the closing quote.
            p_ = q + 1;
            return true;
        }
        // Texts with escapes start again from the opening quote, since p_ has not moved, and go
        // through json::readString into scratch_. These texts are not cached.
        if (!json::readString(p_, end_, scratch_))
            return false;
        // scratch_ is reused across calls, so only its bytes up to size() belong to this text.
        out = QString::fromUtf8(QByteArrayView(scratch_.data(), qsizetype(scratch_.size())));
        return true;
    }

    bool optText(std::optional<QString>& out)
    {
        // null reads as empty; any other token must be a text.
        if (null()) {
            out.reset();
            return true;
        }
        QString value;
        if (!text(value))
            return false;
        out = std::move(value);
        return true;
    }

    // Integers as the program writes them; up to 18 digits always fit in 64 bits.
    bool integer(qint64& out)
    {
        skipSpace();
        const char* q = p_;
        const bool negative = q < end_ && *q == '-';
        if (negative)
            ++q;
        const char* digits = q;
        qint64 value = 0;
        // At most 18 digits are taken. For a 19-digit number such as 1000000000000000000, the loop
        // stops one digit short and the check below refuses it instead of overflowing.
        while (q < end_ && *q >= '0' && *q <= '9' && q - digits < 18) {
            value = value * 10 + (*q - '0');
            ++q;
        }
        const auto count = q - digits;
        // Refuses a number with no digits (a lone "-" or a letter) and a leading zero followed by
        // more digits: "0" and "-0" read as 0, while "07" fails.
        if (count == 0 || (count > 1 && *digits == '0'))
            return false;
        // A fraction or exponent is refused outright, so "3.0" and "1e3" are not integers here.
        if (q < end_ && ((*q >= '0' && *q <= '9') || *q == '.' || *q == 'e' || *q == 'E'))
            return false;
        // The cursor moves only on success; a failed attempt leaves it just after the skipped
        // blanks.
        out = negative ? -value : value;
        p_ = q;
        return true;
    }

    bool optInt(std::optional<qint64>& out)
    {
        if (null()) {
            out.reset();
            return true;
        }
        qint64 value = 0;
        if (!integer(value))
            return false;
        out = value;
        return true;
    }

    // An integer held as int in the models.
    bool smallInt(int& out)
    {
        qint64 value = 0;
        // The range is checked after reading, so "3000000000" fails rather than wrapping to a
        // negative int.
        if (!integer(value) || value < INT_MIN || value > INT_MAX)
            return false;
        out = int(value);
        return true;
    }

    bool optBool(std::optional<bool>& out)
    {
        if (null()) {
            out.reset();
            return true;
        }
        if (word("true"))
            out = true;
        else if (word("false"))
            out = false;
        else
            return false;
        return true;
    }

    bool state(ProductState& out)
    {
        QString name;
        if (!text(name))
            return false;
        try {
            // Accepts the stored form "ProductState.finished", as well as a bare name because the
            // prefix is stripped. An unknown name turns the exception into a plain failure.
            out = productStateFromText(name);
        } catch (const ModelError&) {
            return false;
        }
        return true;
    }

private:
    void skipSpace()
    {
        // Only the four JSON whitespace characters are skipped.
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    bool word(std::string_view w)
    {
        skipSpace();
        // Bounds are checked before memcmp, so a truncated "nul" at the end of the text fails
        // without reading past end_.
        if (end_ - p_ < qsizetype(w.size()) || std::memcmp(p_, w.data(), w.size()) != 0)
            return false;
        p_ += w.size();
        return true;
    }

    // The keys the program writes are plain ASCII; an escaped or other key is given up on.
    bool readKey(std::string_view& key)
    {
        skipSpace();
        if (p_ >= end_ || *p_ != '"')
            return false;
        const char* begin = ++p_;
        while (p_ < end_ && *p_ != '"') {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '\\' || c < 0x20 || c >= 0x80)
                return false;
            ++p_;
        }
        if (p_ >= end_)
            return false;
        // The key is a view of the bytes between the quotes, and the cursor ends just past the
        // closing quote.
        key = std::string_view(begin, std::size_t(p_ - begin));
        ++p_;
        return true;
    }

    // A text as it stood in the album's text (which outlives the reader) and what it read as.
    struct Seen {
        // `filled` tells an unused slot apart from one holding the empty text; without it, an
        // empty raw view would match a fresh slot.
        bool filled = false;
        std::string_view raw;
        QString text;
    };

    const char* p_;
    const char* end_;
    // One buffer kept for all escaped texts, so each escaped text does not need its own
    // allocation.
    std::string scratch_;
    // Each slot keeps its QString data alive for as long as the reader lives.
    std::array<Seen, 256> seen_;
};

// Required members: a bit each, set when the member was read with a value (never null, which the
// usual path reports as missing).
class Required {
public:
    // `bit` must be below the width of unsigned; callers here use 0 to 5.
    void got(unsigned bit) { bits_ |= 1u << bit; }
    // True only when exactly bits 0 to count-1 are set: with count 4 that is 0b1111, or 15, so any
    // member that was never seen gives false.
    bool all(unsigned count) const { return bits_ == (1u << count) - 1; }

private:
    unsigned bits_ = 0;
};

// A required text member: null is "missing" on the usual path.
bool reqText(Reader& r, QString& out, Required& required, unsigned bit)
{
    // null is not a text, so here it fails the read outright and the bit stays clear.
    if (!r.text(out))
        return false;
    required.got(bit);
    return true;
}

bool readComposer(Reader& r, wire::Composer& out)
{
    // Reset first, so a repeated key or a failed read starts from an empty value instead of mixing
    // with the earlier one.
    out = {};
    return r.object([&](std::string_view key) {
        // Only "name" is known; any other member fails the composer.
        if (key == "name")
            return r.optText(out.name);
        return false;
    });
}

bool readImage(Reader& r, wire::Image& out)
{
    out = {};
    return r.object([&](std::string_view key) {
        if (key == "large")
            return r.optText(out.large);
        if (key == "small")
            return r.optText(out.small);
        if (key == "thumbnail")
            return r.optText(out.thumbnail);
        return false;
    });
}

bool readGenre(Reader& r, wire::Genre& out)
{
    out = {};
    Required required;
    return r.object([&](std::string_view key) {
        if (key == "id")
            return r.optInt(out.id);
        if (key == "name")
            return r.optText(out.name);
        if (key == "slug")
            return r.optText(out.slug);
        // path is the one required member of a genre. Its elements must be bare integers, and null
        // is not allowed.
        if (key == "path") {
            // Cleared so that a repeated "path" key replaces the list rather than extending it.
            out.path.clear();
            required.got(0);
            return r.array([&] {
                qint64 v = 0;
                if (!r.integer(v))
                    return false;
                out.path.append(v);
                return true;
            });
        }
        return false;
    }) && required.all(1);
}

bool readWireGoodie(Reader& r, wire::Goodie& out)
{
    out = {};
    return r.object([&](std::string_view key) {
        if (key == "id")
            return r.optInt(out.id);
        if (key == "file_format_id")
            return r.optInt(out.fileFormatId);
        if (key == "name")
            return r.optText(out.name);
        if (key == "description")
            return r.optText(out.description);
        if (key == "url")
            return r.optText(out.url);
        if (key == "original_url")
            return r.optText(out.originalUrl);
        return false;
    });
}

bool readWireAlbum(Reader& r, wire::Album& out)
{
    out = {};
    Required required;
    return r.object([&](std::string_view key) {
        if (key == "id")
            return r.optText(out.id);
        if (key == "upc")
            return r.optText(out.upc);
        if (key == "title")
            return r.optText(out.title);
        if (key == "version")
            return r.optText(out.version);
        if (key == "released_at")
            return r.optInt(out.releasedAt);
        if (key == "tracks_count")
            return r.optInt(out.tracksCount);
        if (key == "vorna_id")
            return r.optInt(out.vornaId);
        // The bit is set before the nested read, which is harmless because a failed nested read
        // fails the whole object anyway.
        if (key == "image") {
            required.got(0);
            return readImage(r, out.image);
        }
        if (key == "artists") {
            required.got(1);
            out.artists.clear();
            return r.array([&] {
                wire::Composer artist;
                if (!readComposer(r, artist))
                    return false;
                out.artists.append(std::move(artist));
                return true;
            });
        }
        if (key == "genre") {
            required.got(2);
            return readGenre(r, out.genre);
        }
        if (key == "goodies") {
            required.got(3);
            out.goodies.clear();
            return r.array([&] {
                wire::Goodie goodie;
                if (!readWireGoodie(r, goodie))
                    return false;
                out.goodies.append(std::move(goodie));
                return true;
            });
        }
        // all(4) requires image, artists, genre and goodies; the scalar members may be missing.
        return false;
    }) && required.all(4);
}

bool readTrackAlbum(Reader& r, wire::TrackAlbum& out)
{
    out = {};
    return r.object([&](std::string_view key) {
        if (key == "id")
            return r.optText(out.id);
        if (key == "vorna_id")
            return r.optInt(out.vornaId);
        return false;
    });
}

bool readWireTrack(Reader& r, wire::Track& out)
{
    out = {};
    Required required;
    return r.object([&](std::string_view key) {
        if (key == "id")
            return r.optInt(out.id);
        if (key == "isrc")
            return r.optText(out.isrc);
        if (key == "title")
            return r.optText(out.title);
        if (key == "version")
            return r.optText(out.version);
        if (key == "work")
            return r.optText(out.work);
        if (key == "track_disc")
            return r.optInt(out.trackDisc);
        if (key == "track_position")
            return r.optInt(out.trackPosition);
        if (key == "album") {
            required.got(0);
            return readTrackAlbum(r, out.album);
        }
        if (key == "composer") {
            required.got(1);
            return readComposer(r, out.composer);
        }
        if (key == "performer") {
            required.got(2);
            return readComposer(r, out.performer);
        }
        if (key == "copyright")
            return r.optText(out.copyright);
        // readGenre needs an opening "{", so a null genre fails the track. The optional is only
        // ever set to a fully read genre.
        if (key == "genre") {
            // A null genre is an error there, not an absent one.
            wire::Genre genre;
            if (!readGenre(r, genre))
                return false;
            out.genre = std::move(genre);
            return true;
        }
        if (key == "uits")
            return r.optText(out.uits);
        // all(3) requires album, composer and performer.
        return false;
    }) && required.all(3);
}

// The tracks of an album are made a block at a time, as many as the album says it has: one
// allocation for all of them instead of one each (a long queue has ten thousand, and each is over
// a kilobyte, which malloc serves the slow way). Every track shares the ownership of its block, so
// the block goes with the last of its tracks.
class TrackBlocks {
public:
    // The album's own count, when it comes before its tracks (as the program writes it).
    void expect(const std::optional<qint64>& count)
    {
        // A missing, zero or negative count leaves the earlier expectation unchanged.
        if (count && *count > 0)
            expected_ = *count;
    }

    TrackPtr make()
    {
        // A new block is allocated only when the current one is used up, or when none exists yet.
        if (used_ == size_) {
            // A count that does not match (or none) costs at most a few unused tracks.
            constexpr qint64 kMaxBlock = 64;
            // The block size is the number of tracks still expected, kept between 1 and 64. With
            // 100 tracks announced, the blocks hold 64 and then 36.
            size_ = std::size_t(std::clamp<qint64>(expected_ - made_, 1, kMaxBlock));
            // Past the announced count, or with no count at all (expected_ 0), blocks of 4 are
            // made.
            if (expected_ <= made_)
                size_ = 4;
            // make_shared of an array default-constructs every TrackModel in the block at once.
            block_ = std::make_shared<TrackModel[]>(size_);
            used_ = 0;
        }
        ++made_;
        // The aliasing constructor: the pointer shares ownership of the whole block but points at
        // a single element.
        return TrackPtr(block_, &block_[used_++]);
    }

private:
    std::shared_ptr<TrackModel[]> block_;
    std::size_t size_ = 0;
    std::size_t used_ = 0;
    qint64 expected_ = 0;
    qint64 made_ = 0;
};

TrackPtr readTrack(Reader& r, TrackBlocks& blocks)
{
    // Taken from the block before reading, so a track that fails keeps its slot unused; the album
    // is refused in that case anyway.
    TrackPtr t = blocks.make();
    Required required;
    const bool read = r.object([&](std::string_view key) {
        if (key == "trackId")
            return reqText(r, t->trackId, required, 0);
        if (key == "trackTitle")
            return reqText(r, t->trackTitle, required, 1);
        if (key == "trackOriginalTitle") {
            std::optional<QString> v;
            if (!r.optText(v))
                return false;
            // null is stored as an empty text, because the model field is a plain QString.
            t->trackOriginalTitle = v.value_or(QString());
            return true;
        }
        if (key == "trackNumber") {
            // Reset first, so null leaves 0 and a repeated key does not keep an earlier number.
            t->trackNumber = 0;
            return r.null() || r.smallInt(t->trackNumber);
        }
        if (key == "trackArtist")
            return r.optText(t->trackArtist);
        if (key == "trackPerformer")
            return r.optText(t->trackPerformer);
        if (key == "trackComposer")
            return r.optText(t->trackComposer);
        if (key == "trackGenre")
            return r.optText(t->trackGenre);
        if (key == "copyright")
            return r.optText(t->copyright);
        if (key == "trackDisc")
            return r.optInt(t->trackDisc);
        if (key == "trackVersion")
            return r.optText(t->trackVersion);
        if (key == "trackWork")
            return r.optText(t->trackWork);
        if (key == "extension")
            return r.optText(t->extension);
        if (key == "releaseDate")
            return r.optText(t->releaseDate);
        if (key == "trackData") {
            required.got(2);
            return readWireTrack(r, t->trackData);
        }
        if (key == "token")
            return r.optText(t->token);
        if (key == "size")
            return r.optText(t->size);
        if (key == "selectedFormat")
            return r.optText(t->selectedFormat);
        if (key == "downloadUrl")
            return r.optText(t->downloadUrl);
        if (key == "downloadDate")
            return r.optInt(t->downloadDate);
        if (key == "downloadFolder")
            return r.optText(t->downloadFolder);
        if (key == "downloadFilename")
            return r.optText(t->downloadFilename);
        if (key == "currentState") {
            required.got(3);
            return r.state(t->currentState);
        }
        if (key == "samplingRate")
            return r.optInt(t->samplingRate);
        if (key == "bitDepth")
            return r.optInt(t->bitDepth);
        if (key == "outputFolder")
            return r.optText(t->outputFolder);
        if (key == "isrc")
            return r.optText(t->isrc);
        return false;
    });
    // The four bits stand for trackId, trackTitle, trackData and currentState. Missing any one
    // returns nullptr, which fails the album's tracks array.
    return read && required.all(4) ? t : nullptr;
}

GoodiePtr readGoodie(Reader& r)
{
    // Goodies get one allocation each, unlike tracks.
    auto g = std::make_shared<GoodieModel>();
    Required required;
    const bool read = r.object([&](std::string_view key) {
        if (key == "id")
            return r.optInt(g->id);
        if (key == "fileFormatId")
            return r.optInt(g->fileFormatId);
        if (key == "name")
            return r.optText(g->name);
        if (key == "description")
            return r.optText(g->description);
        if (key == "url")
            return r.optText(g->url);
        if (key == "originalUrl")
            return r.optText(g->originalUrl);
        if (key == "size")
            return r.optText(g->size);
        if (key == "currentState") {
            required.got(0);
            return r.state(g->currentState);
        }
        return false;
    });
    // currentState is the only required goodie member.
    return read && required.all(1) ? g : nullptr;
}

}  // namespace

AlbumPtr readStoredAlbum(std::string_view text)
{
    Reader r(text);
    auto a = std::make_shared<AlbumModel>();
    TrackBlocks blocks;
    // Kept aside because their defaults can be applied only after the whole object has been read.
    std::optional<QString> vornaId;
    std::optional<bool> isExpanded;
    std::optional<bool> isPreorder;
    Required required;
    const bool read = r.object([&](std::string_view key) {
        if (key == "id")
            return reqText(r, a->id, required, 0);
        if (key == "vornaId")
            return r.optText(vornaId);
        if (key == "title")
            return reqText(r, a->title, required, 1);
        if (key == "originalTitle")
            return r.optText(a->originalTitle);
        if (key == "version")
            return r.optText(a->version);
        if (key == "artist")
            return r.optText(a->artist);
        if (key == "cover")
            return r.optText(a->cover);
        if (key == "type")
            return r.optText(a->type);
        if (key == "size")
            return r.optText(a->size);
        if (key == "trackCount")
            return r.optInt(a->trackCount);
        if (key == "cdCount") {
            required.got(2);
            return r.smallInt(a->cdCount);
        }
        if (key == "releaseDate")
            return r.optText(a->releaseDate);
        if (key == "genre")
            return r.optText(a->genre);
        if (key == "tracks") {
            required.got(3);
            // Cleared so a repeated "tracks" key replaces the list rather than extending it.
            a->tracks.clear();
            // Only a trackCount read before "tracks" can size the blocks; otherwise blocks of 4
            // are used.
            blocks.expect(a->trackCount);
            return r.array([&] {
                TrackPtr track = readTrack(r, blocks);
                if (!track)
                    return false;
                a->tracks.append(std::move(track));
                return true;
            });
        }
        if (key == "goodies") {
            // Goodies set no required bit, so an album may omit them entirely.
            a->goodies.clear();
            // Null is no goodies.
            return r.null() || r.array([&] {
                GoodiePtr goodie = readGoodie(r);
                if (!goodie)
                    return false;
                a->goodies.append(std::move(goodie));
                return true;
            });
        }
        if (key == "albumData") {
            required.got(4);
            return readWireAlbum(r, a->albumData);
        }
        if (key == "format")
            return r.optText(a->format);
        if (key == "currentState") {
            required.got(5);
            return r.state(a->currentState);
        }
        if (key == "outputFolder")
            return r.optText(a->outputFolder);
        if (key == "downloadFolder")
            return r.optText(a->downloadFolder);
        if (key == "downloadDate")
            return r.optInt(a->downloadDate);
        if (key == "samplingRate")
            return r.optInt(a->samplingRate);
        if (key == "bitDepth")
            return r.optInt(a->bitDepth);
        if (key == "baseFolder")
            return r.optText(a->baseFolder);
        if (key == "selectedFormat")
            return r.optText(a->selectedFormat);
        if (key == "isExpanded")
            return r.optBool(isExpanded);
        if (key == "isPreorder")
            return r.optBool(isPreorder);
        return false;
    });
    // The six bits stand for id, title, cdCount, tracks, albumData and currentState; atEnd also
    // rejects any text after the closing brace.
    if (!read || !r.atEnd() || !required.all(6))
        return nullptr;
    // vornaId falls back to the album's id when it is missing or null. It is applied here so the
    // id is known whatever the key order.
    a->vornaId = vornaId.value_or(a->id);
    // Missing or null flags read as false.
    a->isExpanded = isExpanded.value_or(false);
    a->isPreorder = isPreorder.value_or(false);
    return a;
}

}  // namespace vorna
