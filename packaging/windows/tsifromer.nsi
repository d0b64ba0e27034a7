; The Windows installer of Цифромер, made by makensis in the win32 build
; (packaging/windows/CMakeLists.txt), which defines:
;   VERSION  the project's version, four numbers (the version record's)
;   EXE      the program to install, as tsifromer.exe
;   ICON     the program's icon file, also the installer's and the uninstaller's
;   OUTFILE  the installer to write
;
; Exit codes beyond NSIS's own (0 done, 1 cancelled by the user, 2 aborted), for winget and
; scripts: 3 while the program runs in this session, 4 when a newer version is installed and the
; installer was not told to replace it (/ALLOWDOWNGRADE, or Yes in its question). Either way
; nothing was changed.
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
; Held by the program while it runs (ui/win32/SessionMutex.h); versions before it are found by
; their main window, of this class and title.
!define MUTEX "Local\Tsifromer"
!define WINDOW_CLASS "TForm1"
!define EXIT_RUNNING 3
!define EXIT_NEWER_INSTALLED 4

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh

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

; The checks of a running copy, for the installer and (prefix un.) the uninstaller.
!macro RUNNING_COPY_FUNCTIONS prefix question
  ; $R9: 1 while a copy of the program runs in this session, else 0.
  Function ${prefix}ProgramRuns
    StrCpy $R9 0
    ; SYNCHRONIZE (0x00100000), the least access that opens it.
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${MUTEX}") i .r9'
    ${If} $9 <> 0
      System::Call 'kernel32::CloseHandle(i r9)'
      StrCpy $R9 1
    ${Else}
      FindWindow $9 "${WINDOW_CLASS}" "${PRODUCT}"
      ${IfThen} $9 <> 0 ${|} StrCpy $R9 1 ${|}
    ${EndIf}
  FunctionEnd

  ; Returns once no copy runs: asks the user to close it and try again, or gives up (Cancel,
  ; and at once when silent) with EXIT_RUNNING, before anything was changed.
  Function ${prefix}WaitUntilProgramCloses
    ${Do}
      Call ${prefix}ProgramRuns
      ${If} $R9 == 0
        Return
      ${EndIf}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${question}" /SD IDCANCEL IDRETRY again
      SetErrorLevel ${EXIT_RUNNING}
      Quit
      again:
    ${Loop}
  FunctionEnd
!macroend
!insertmacro RUNNING_COPY_FUNCTIONS "" \
  "Цифромер запущен. Закройте его и нажмите «Повторить», чтобы продолжить установку."
!insertmacro RUNNING_COPY_FUNCTIONS "un." \
  "Цифромер запущен. Закройте его и нажмите «Повторить», чтобы продолжить удаление."

Function .onInit
  ; Over an older version this install upgrades in place; over a newer one only when told to.
  ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $R0 != ""
    ${VersionCompare} "${VERSION}" "$R0" $R1
    ${If} $R1 == 2
      ${GetParameters} $R2
      ClearErrors
      ${GetOptions} "$R2" "/ALLOWDOWNGRADE" $R3
      ${If} ${Errors}
        MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
          "Установлена более новая версия Цифромера, $R0. Заменить её версией ${VERSION}?" \
          /SD IDNO IDYES replace
        SetErrorLevel ${EXIT_NEWER_INSTALLED}
        Quit
        replace:
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Call WaitUntilProgramCloses
FunctionEnd

Function un.onInit
  Call un.WaitUntilProgramCloses
FunctionEnd

Section
  ; Started again while the pages were shown: its file could not be replaced.
  Call WaitUntilProgramCloses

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

  ; The program first: a running file cannot be deleted (a copy started since the check), and
  ; then everything stays, the entry and this uninstaller above all, to be run again.
  Delete "$INSTDIR\${PROGRAM}"
  ${If} ${FileExists} "$INSTDIR\${PROGRAM}"
    MessageBox MB_OK|MB_ICONSTOP \
      "Цифромер запущен, и его файл нельзя удалить. Закройте его и запустите удаление снова." \
      /SD IDOK
    SetErrorLevel ${EXIT_RUNNING}
    Quit
  ${EndIf}
  Delete "${SHORTCUT}"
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
