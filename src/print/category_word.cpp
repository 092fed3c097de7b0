/*
 * Maps a category to the word the result line shows and to the fixed English name used in the JSON
 * records. CategoryWordText gives the full word, with a closing " -" for the categories whose
 * report goes on after it. BareCategoryWord drops that dash for seven categories and falls back to
 * the full word for the rest. WordPieceText chooses between the two for a word piece, unless the
 * piece brings a text of its own. CategoryName stays apart from the printed words, so the record
 * names do not follow the program's texts.
 */
#include "print/category_word.h"

#include "support/output.h"
#include "texts/texts.h"

namespace kavelin::print {

using model::Category;
using support::Write;

support::Text CategoryWordText(Category category) {
  support::Text word;
  // Video, Font, Help and Binary get no closing dash. Text and NoType are written here as
  // literals, not taken from texts. None leaves the word empty.
  switch (category) {
    case Category::Program: word = texts::CatProgramWord; word += " -"; break;
    case Category::Development: word = texts::CatDevelopmentWord; word += " -"; break;
    case Category::Sound: word = texts::CatSoundWord; word += " -"; break;
    case Category::Graphics: word = texts::CatGraphicsWord; word += " -"; break;
    case Category::Data: word = texts::CatDataWord; word += " -"; break;
    case Category::Text: word = " Text -"; break;
    case Category::Video: word = texts::CatVideoWord; break;
    case Category::Font: word = texts::CatFontWord; break;
    case Category::Help: word = texts::CatHelpWord; break;
    case Category::Archive: word = texts::CatArchiveWord; word += " -"; break;
    case Category::NoType: word = " --"; break;
    case Category::Binary: word = texts::CatBinaryWord; break;
    case Category::None: break;
  }
  return word;
}

void WriteCategoryWord(Category category) { Write(CategoryWordText(category)); }

support::Text BareCategoryWord(Category category) {
  switch (category) {
    case Category::Program: return support::Text(texts::CatProgramWord);
    case Category::Development: return support::Text(texts::CatDevelopmentWord);
    case Category::Sound: return support::Text(texts::CatSoundWord);
    case Category::Graphics: return support::Text(texts::CatGraphicsWord);
    case Category::Data: return support::Text(texts::CatDataWord);
    // Help takes texts::HelpWord here, not the CatHelpWord of the full form.
    case Category::Help: return support::Text(texts::HelpWord);
    case Category::Archive: return support::Text(texts::CatArchiveWord);
    // Text, Video, Font, NoType, Binary and None have no bare form and get the full word, so Text
    // and NoType keep their dash.
    default: return CategoryWordText(category);
  }
}

support::Text WordPieceText(const model::Piece& piece) {
  // A piece's own text wins over its category, even when bare is set.
  if (!piece.text.empty()) return piece.text;
  return piece.bare ? BareCategoryWord(piece.category) : CategoryWordText(piece.category);
}

std::string_view CategoryName(Category category) {
  switch (category) {
    case Category::Program: return "program";
    case Category::Development: return "development";
    case Category::Sound: return "sound";
    case Category::Graphics: return "graphics";
    case Category::Data: return "data";
    case Category::Text: return "text";
    case Category::Video: return "video";
    case Category::Font: return "font";
    case Category::Help: return "help";
    case Category::Archive: return "archive";
    case Category::NoType: return "notype";
    case Category::Binary: return "binary";
    case Category::None: break;
  }
  // Reached for None; FileLine writes null for None without calling this.
  return {};
}

}  // namespace kavelin::print
