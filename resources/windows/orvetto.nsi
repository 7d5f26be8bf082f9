; SPDX-License-Identifier: GPL-3.0-or-later
; The installer of Orvetto for 64-bit Windows. makensis is given VERSION, PROGRAM (orvetto.exe),
; HELP (help.chm), ICON and OUTFILE. /S installs and uninstalls without asking.
; A 64-bit installer for a 64-bit program: it sees the 64-bit registry and Program Files as the
; program does, and needs no 32-bit support on the machine.
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvetto"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "Orvetto"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Orvetto"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1049 "ProductName" "Orvetto"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка Orvetto"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "CompanyName" "Orvetto authors"
VIAddVersionKey /LANG=1049 "LegalCopyright" "Copyright (C) 2026 Orvetto authors, GPL-3.0-or-later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\orvetto.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The user's log and settings lie in their own folder, not in the program's: they stay.
!define MUI_FINISHPAGE_TITLE "Orvetto удалён"
!define MUI_FINISHPAGE_TEXT "Программа удалена с компьютера.$\r$\n$\r$\nЖурнал сеансов и настройки остались в папке $LOCALAPPDATA\Orvetto: удалите её, если они больше не нужны."
!insertmacro MUI_UNPAGE_FINISH
!insertmacro MUI_LANGUAGE "Russian"

; The shortcut is every user's, as the program in Program Files is.
Function .onInit
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetShellVarContext all
FunctionEnd

Section "Orvetto"
    SetOutPath "$INSTDIR"
    File "/oname=orvetto.exe" "${PROGRAM}"
    File "/oname=help.chm" "${HELP}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortCut "$SMPROGRAMS\Orvetto.lnk" "$INSTDIR\orvetto.exe" "" "$INSTDIR\orvetto.exe" 0

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Orvetto"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Orvetto authors"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\orvetto.exe$\",0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\uninstall.exe$\""
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\uninstall.exe$\" /S"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
    Delete "$INSTDIR\orvetto.exe"
    Delete "$INSTDIR\help.chm"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Orvetto.lnk"
    ; The program's start with Windows, for the machine and for the user who ran the uninstaller.
    DeleteRegValue HKLM "${RUN_KEY}" "Orvetto"
    DeleteRegValue HKCU "${RUN_KEY}" "Orvetto"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
