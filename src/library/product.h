// The class PRODUCT: the constants that name this product and its version.
//
// Layer: class library; PRODUCT starts SYSTEM. The version "1.3" and the build "1127" are also
// those of the GUI library every unit start-up checks for.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/unit.h"

namespace PRODUCT {

inline constexpr std::string_view APPLICATION_ICON = "ide3.ico";
inline constexpr std::string_view APPLICATION_ID = "Quendrel v1.3.1127";
inline constexpr std::string_view BUILD_DATE = "2011-11-27 00:56:19.0000";
inline constexpr std::string_view BUSINESS_NAME = "Quendrel Software";
inline constexpr std::string_view COMPILER_TITLE = "Quendrel Compiler v1.3.1127";
inline constexpr std::string_view BUSYWINDOW_CLASS = "QUENDREL_BUSYWINDOW.1.3.1127";
inline constexpr std::string_view COMPILER_EXE = "clsbuild.exe";
// The twelve value kind names in kind order, then "adt".
inline constexpr std::string_view TYPE_NAMES =
    "boolean,enum,integer,fixed,real,string,record,union,set,array,list,table,adt";
inline constexpr int32_t MAX_COMMPORTS = 255;
inline constexpr int32_t MAX_ID = 40;
inline constexpr int32_t MAX_SYMBOLS = 3000;
inline constexpr std::string_view PRODUCT_NAME = "Quendrel";
inline constexpr std::string_view RELEASE_NUMBER = "1127";
inline constexpr int32_t RELEASE_NUMBER_VALUE = 1127;
inline constexpr std::string_view SOURCE_EXT = ".cls";
inline constexpr std::string_view VERSION_NUMBER = "1.3";
inline constexpr int32_t VERSION_MAJOR = 1;
inline constexpr int32_t VERSION_MINOR = 3;
// The maker's web host (no scheme), support address and legal notice line.
inline constexpr std::string_view WEB_ADDRESS = "quendrel-ide.invalid";
inline constexpr std::string_view EMAIL_ADDRESS = "support@quendrel-ide.invalid";
inline constexpr std::string_view LEGAL_NOTICE = "Copyright (c) Quendrel IDE project";

// Start-up: once; checks the GUI library's version (806 pending when wrong), then starts SYSTEM.
void PRODUCT_UNITINIT();
// Clean-up: once after a start-up; then cleans up SYSTEM.
void PRODUCT_UNITFINAL();
// The unit's started flag (tests reset it to start the unit afresh).
extern rt::UnitState unit;

}  // namespace PRODUCT
