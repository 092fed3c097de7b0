/*
 * Writes the word that heads a result line for a category code of ident::Category, straight to the
 * output through support::Write.
 */
#include "ident/category_word.h"

#include "ident/file_context.h"
#include "support/output.h"
#include "texts/texts.h"

namespace kavelin::ident {

using support::Write;

void WriteCategoryWord(std::uint8_t category) {
  switch (category) {
    case CatProgram: Write(texts::CatProgramWord); Write(" -"); break;
    case CatDevelopment: Write(texts::CatDevelopmentWord); Write(" -"); break;
    case CatSound: Write(texts::CatSoundWord); Write(" -"); break;
    case CatGraphics: Write(texts::CatGraphicsWord); Write(" -"); break;
    case CatData: Write(texts::CatDataWord); Write(" -"); break;
    // The text category writes a fixed literal that already holds its dash, so the word is the
    // same in every edition.
    case CatText: Write(" Text -"); break;
    // Video, font, help and binary write their word with no trailing " -" added here.
    case CatVideo: Write(texts::CatVideoWord); break;
    case CatFont: Write(texts::CatFontWord); break;
    case CatHelp: Write(texts::CatHelpWord); break;
    case CatArchive: Write(texts::CatArchiveWord); Write(" -"); break;
    case CatNoType: Write(" --"); break;
    case CatBinary: Write(texts::CatBinaryWord); break;
    // CatNone and any code above 12 write nothing.
    default: break;
  }
}

}  // namespace kavelin::ident
