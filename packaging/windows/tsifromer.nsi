; The Windows installer of Цифромер, made by makensis in the win32 build
; (packaging/windows/CMakeLists.txt), which defines:
;   VERSION  the project's version, four numbers (the version record's)
;   EXE      the program to install, as tsifromer.exe
;   ICON     the program's icon file, also the installer's and the uninstaller's
;   OUTFILE  the installer to write
;
; A per-user install that needs no administrator: the program goes to the user's own programs
; folder, its Start-menu entry to the user's Start menu and its entry in the list of installed
; programs to HKCU. The uninstaller takes away all of it, and the folder above the program's and
; the list's key too when this install was the one that made them (the install notes that in its
; own key), so that an install and an uninstall leave the user's profile as it was.

Unicode true
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma
; The files' times are not stored, so that two builds of one commit give the same installer.
SetDateSave off

!ifndef VERSION | EXE | ICON | OUTFILE
  !error "define VERSION, EXE, ICON and OUTFILE (-D on the makensis command line)"
!endif

!define PRODUCT "Цифромер"
!define PROGRAM "tsifromer.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_LIST "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_LIST}\tsifromer"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; The folder's name is in Latin letters: a shortcut keeps its target's path also in the system's
; ANSI code page, and Wine reads it from there, so a Cyrillic folder broke the Start-menu entry
; under Wine wherever that code page is not 1251.
InstallDir "$LOCALAPPDATA\Programs\Tsifromer"
; A second install goes where the first went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText " "

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

; The installer's own version record, in the program's words: no company, as the program's
; record names none.
VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка программы ${PRODUCT}"
; Empty, as in the program's record (makensis warns when it is missing).
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" ""

Section
  ; What this install makes beyond its own folder, noted before anything is written. A
  ; reinstall keeps what the first install noted.
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "MadeParentFolder"
  ReadRegDWORD $2 HKCU "${UNINSTALL_KEY}" "MadeUninstallList"
  ${GetParent} "$INSTDIR" $0
  ${If} $1 == ""
  ${AndIfNot} ${FileExists} "$0\*.*"
    StrCpy $1 "$0"
  ${EndIf}
  ${If} $2 == ""
    ; EnumRegKey fails only when the key is missing; an empty key answers "".
    ClearErrors
    EnumRegKey $3 HKCU "${UNINSTALL_LIST}" 0
    ${If} ${Errors}
      StrCpy $2 1
    ${Else}
      StrCpy $2 0
    ${EndIf}
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "/oname=${PROGRAM}" "${EXE}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortCut "${SHORTCUT}" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0 \
    SW_SHOWNORMAL "" "Калькулятор"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $4 $5 $6
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $4
  ${If} $1 != ""
    WriteRegStr HKCU "${UNINSTALL_KEY}" "MadeParentFolder" "$1"
  ${EndIf}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "MadeUninstallList" $2
SectionEnd

Section "Uninstall"
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "MadeParentFolder"
  ReadRegDWORD $2 HKCU "${UNINSTALL_KEY}" "MadeUninstallList"

  Delete "${SHORTCUT}"
  Delete "$INSTDIR\${PROGRAM}"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Without /r: a folder that holds anything of the user's stays.
  RMDir "$INSTDIR"
  ${If} $1 != ""
    RMDir "$1"
  ${EndIf}

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${If} $2 == 1
    DeleteRegKey /ifempty HKCU "${UNINSTALL_LIST}"
  ${EndIf}
SectionEnd
