#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Extron's Simple Instruction Set as this system speaks it: the commands it sends and the pure
// readers of the answers a matrix gives. Wire ports are numbered from 1, indexes from 0; level 0
// is video and level 1 audio.
namespace ExtronSIS {

// ESC "3CV" CR: verbose mode 3, so that the matrix announces ties made elsewhere.
QByteArray verboseModeCommand();
// The most ports a matrix may report on either side: twice the largest Extron matrix frame
// (128 x 128). A larger size is no Extron matrix, and is not believed.
inline constexpr int largestSize = 256;

inline constexpr auto informationRequest = "I";
inline constexpr auto partNumberRequest = "N";
inline constexpr auto firmwareRequest = "Q";
QString videoTieQuery(int destination);
QString audioTieQuery(int destination);
// Video when `level` is anything but 1.
QString lineForTie(int source, int destination, int level);
QString lineForTieBoth(int source, int destination);

// "In3 All": one input (none for input 0) to every output, on the levels named.
struct Broadcast {
    std::optional<int> input;
    QList<int> levels;
    bool operator==(const Broadcast &) const = default;
};
std::optional<Broadcast> parseBroadcast(const QString &line);

// "Out2 In5 Vid": one output; an input of −1 means the output is not tied.
struct OutIn {
    int output = 0;
    int input = 0;
    QList<int> levels;
    bool operator==(const OutIn &) const = default;
};
std::optional<OutIn> parseOutIn(const QString &line);

// "V16X16 A16X16": the larger input and output counts of the two planes.
struct MatrixSize {
    int inputs = 0;
    int outputs = 0;
    bool operator==(const MatrixSize &) const = default;
};
std::optional<MatrixSize> parseInformation(const QString &line);

// A part or model number the model table knows.
struct Model {
    QString name;
    int inputs = 0;
    int outputs = 0;
    bool operator==(const Model &) const = default;
};
std::optional<Model> readModel(const QString &line);

bool looksLikeFirmware(const QString &line);
// The answer to a tie query as an index; −1 means not tied.
std::optional<int> parseTieValue(const QString &line);
// "E" followed only by numeric characters.
bool isErrorCode(const QString &line);
QString errorMeaning(const QString &code);

} // namespace ExtronSIS
