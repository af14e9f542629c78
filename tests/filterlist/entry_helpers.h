// Small helpers shared by the entry tests.
#pragma once

#include <memory>
#include <string>

#include "filterlist/eol_object.h"
#include "filterlist/search_object.h"
#include "filterlist/string_object.h"
#include "tests/support/chain_harness.h"

namespace sieveworks::test {

// The stage an entry builds in `context`, as a factory for the chain harness.
inline StageFactory entryStage(const TListObject& entry, BuildContext context = {}) {
    return [&entry, context](std::unique_ptr<TFilter> next) {
        return entry.add_filter(std::move(next), context);
    };
}

// An entry's property bytes, for comparing every field at once.
inline std::string dataOf(const TListObject& entry) {
    PropertyWriter writer;
    entry.writeData(writer);
    return writer.bytes();
}

// The classes without a value constructor, made as the command line makes
// them: blank, then the fields set.
inline std::unique_ptr<TStringObject> stringEntry(int kind, std::string text) {
    auto made = std::make_unique<TStringObject>();
    made->kind = kind;
    made->text = std::move(text);
    return made;
}

inline std::unique_ptr<TSearchObject> searchEntry(std::string searchString,
                                                  std::string replaceString, bool caseMatch = false,
                                                  bool wholeWord = false) {
    auto made = std::make_unique<TSearchObject>();
    made->searchString = std::move(searchString);
    made->replaceString = std::move(replaceString);
    made->caseMatch = caseMatch;
    made->wholeWord = wholeWord;
    return made;
}

inline std::unique_ptr<TEOLObject> eolEntry(int convertFrom, int convertTo, int fixedLength = 80,
                                            bool removeBad = true) {
    auto made = std::make_unique<TEOLObject>();
    made->convertFrom = convertFrom;
    made->convertTo = convertTo;
    made->fixedLength = fixedLength;
    made->removeBad = removeBad;
    return made;
}

}  // namespace sieveworks::test
