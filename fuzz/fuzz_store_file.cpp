// The local store file ("downloader.gs", a copy in "downloader.bak"), edited or damaged by hand,
// and the two records read from it: the settings and the history (the queue).
//
// The first byte picks what the rest is: 0 the whole file, 1 the settings text, 2 the history
// text (the two texts stored under their keys), so that the fuzzer also reaches the inner
// encodings directly.

#include "FuzzSupport.h"

#include "model/AlbumModel.h"
#include "model/History.h"
#include "model/ModelError.h"
#include "model/Settings.h"
#include "persistence/DatabaseServiceImpl.h"
#include "persistence/KeyValueStore.h"

using namespace vorna;
using vorna::fuzz::check;
using vorna::fuzz::fail;
using Json = nlohmann::ordered_json;

namespace {

std::optional<Json> member(const Json& map, const char* key)
{
    const auto it = map.find(key);
    return it == map.end() ? std::nullopt : std::optional<Json>(*it);
}

// Settings that were read are saved the same way and must read back unchanged.
void settings(const std::optional<Json>& stored)
{
    std::optional<Settings> s;
    try {
        s = DatabaseServiceImpl::settingsFromStored(stored);
    } catch (const SettingsError&) {
        return;
    }
    if (!s)
        return;
    const QString written = s->toJson();
    try {
        check(Settings::fromJson(written) == *s, "settings changed on their way through the store", written);
    } catch (const SettingsError& e) {
        fail("settings we wrote are not readable", QString::fromUtf8(e.what()) + QLatin1Char('\n') + written);
    }
}

// The queue is read straight from the stored text into the models where it can be; the plain
// way, nlohmann's document of every level, must read the same albums or fail with the same words.
// (Only for valid UTF-8: the plain way goes through QString, which would mend the rest.)
void sameAsThePlainWay(const std::string& text, const QList<AlbumPtr>* albums, const std::string* error)
{
    if (!QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8())
        return;
    const QString stored = QString::fromStdString(text);
    try {
        const QList<AlbumPtr> plain = History::fromStoredText(stored).toAlbums();
        check(albums, "the quick way failed where the plain way read the queue",
              QString::fromStdString(error ? *error : std::string()) + QLatin1Char('\n') + stored);
        check(plain.size() == albums->size(), "the two ways read different numbers of albums", stored);
        for (qsizetype i = 0; i < plain.size(); ++i)
            check(plain[i]->toJson() == (*albums)[i]->toJson(), "the two ways read an album differently", stored);
    } catch (const ModelError& e) {
        check(!albums, "the quick way read a queue the plain way refused", QString::fromUtf8(e.what()) + QLatin1Char('\n') + stored);
        check(*error == e.what(), "the two ways fail with different words",
              QString::fromStdString(*error) + QLatin1Char('\n') + QString::fromUtf8(e.what()) + QLatin1Char('\n') + stored);
    }
}

// A queue that was read is saved the same way and must read back unchanged.
void history(const std::optional<Json>& stored)
{
    QList<AlbumPtr> albums;
    try {
        albums = DatabaseServiceImpl::historyFromStored(stored);
    } catch (const ModelError& e) {
        if (stored && stored->is_string()) {
            const std::string error = e.what();
            sameAsThePlainWay(stored->get_ref<const std::string&>(), nullptr, &error);
        }
        return;
    }
    if (stored && stored->is_string())
        sameAsThePlainWay(stored->get_ref<const std::string&>(), &albums, nullptr);
    const QString written = History::fromAlbums(albums).toJson();
    QList<AlbumPtr> again;
    try {
        again = History::albumsFromStoredText(written);
    } catch (const ModelError& e) {
        fail("a queue we wrote is not readable", QString::fromUtf8(e.what()) + QLatin1Char('\n') + written);
    }
    check(again.size() == albums.size(), "albums lost on their way through the store", written);
    for (qsizetype i = 0; i < albums.size(); ++i)
        check(again[i]->toJson() == albums[i]->toJson(), "an album changed on its way through the store", written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest = fuzz::bytes(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        const std::optional<Json> file = KeyValueStore::parseFile(rest);
        if (!file || !file->is_object())
            return 0;  // the store takes its copy instead
        // Every write of the store dumps the whole map, whatever else it holds.
        (void)file->dump(-1, ' ', false, Json::error_handler_t::replace);
        settings(member(*file, "settings"));
        history(member(*file, "history"));
        break;
    }
    case 1:
        settings(Json(rest.toStdString()));
        break;
    case 2:
        history(Json(rest.toStdString()));
        break;
    }
    return 0;
}
