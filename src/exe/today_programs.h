// Analysers of today's program formats. Each is called by the signature
// table once the fixed bytes of its format stand in the header; it checks
// the structure behind them and declines (false, nothing written) when that
// does not hold. Like the ELF report, each writes its report behind the
// name column: the category word (a piece of its own, from which the
// --json record takes the category), the format's name, then the details.
#pragma once

#include "model/file_context.h"

namespace kavelin::exe {

// Mach-O programs, libraries, bundles and objects, 32 and 64-bit, and
// universal files holding one of them per processor.
bool AnalyseMachO(model::FileContext& info);
bool AnalyseMachOUniversal(model::FileContext& info);
// Java class files: the Java version that the class file needs.
bool AnalyseJavaClass(model::FileContext& info);
// Java modules: the version of the module format.
bool AnalyseJavaModule(model::FileContext& info);
// WebAssembly binaries: modules, relocatable objects and dynamic libraries.
bool AnalyseWasm(model::FileContext& info);
// Android dex files: version and number of classes.
bool AnalyseDex(model::FileContext& info);
// Compiled Python modules: the Python release.
bool AnalysePythonBytecode(model::FileContext& info);
// LLVM bitcode, plain or wrapped.
bool AnalyseLlvmBitcode(model::FileContext& info);
// Free Pascal units: the version of the unit format.
bool AnalyseFreePascalUnit(model::FileContext& info);
// GObject introspection typelibs: namespace and version.
bool AnalyseTypelib(model::FileContext& info);
// Java run-time images (lib/modules): format version and resources.
bool AnalyseJimage(model::FileContext& info);
// Class-data sharing archives of the Java VM (.jsa): format version and
// the VM release that wrote them.
bool AnalyseJavaSharedArchive(model::FileContext& info);

}  // namespace kavelin::exe
