// Written from the transcript model by tests/transcripts/derive.py: do not edit.
#ifndef IGRA_TESTING_TRANSCRIPT_ANSWERS_H_
#define IGRA_TESTING_TRANSCRIPT_ANSWERS_H_

#include <array>
#include <string_view>

namespace igra::vectors {

/// The number of every answer that the transcript cases type, then "ok"
/// (the line they type at a pause, which a read too many would meet) and ""
/// (the input has ended), each once: the number vectors' class "transcripts".
inline constexpr std::array<std::string_view, 29> kTranscriptAnswers = {
    "6",
    "284",
    "72",
    "35",
    "1",
    "3",
    "10",
    "2",
    "248",
    "108",
    "30",
    "300",
    "7",
    "4",
    "6.5",
    "140",
    "0",
    "-1",
    "1.5",
    "5",
    "6.0",
    "06",
    "+6",
    "6e0",
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000006",
    "abc",
    "1e400",
    "ok",
    "",
};

}  // namespace igra::vectors

#endif  // IGRA_TESTING_TRANSCRIPT_ANSWERS_H_
