# cmake -DDIST=... -DVERSION=... -DSETUP=... -DPORTABLE=... -DURL=... -DHOMEPAGE=...
#   -P make-dist-files.cmake
# Writes, beside the Windows downloads in DIST, what a user or a package manager checks them
# against: SHA256SUMS (sha256sum -c), the winget manifest (schema 1.6.0: the version, the
# default locale's, ru-RU, and the en-US locale's files, and the installer's) in DIST/winget, and
# the Scoop manifest tsifromer.json. URL is the folder the two downloads are published in.

foreach(variable DIST VERSION SETUP PORTABLE URL HOMEPAGE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "make-dist-files.cmake: -D${variable}=... is missing")
  endif()
endforeach()

get_filename_component(setup_name ${SETUP} NAME)
get_filename_component(portable_name ${PORTABLE} NAME)
file(SHA256 ${SETUP} setup_sha256)
file(SHA256 ${PORTABLE} portable_sha256)

# As sha256sum writes it: two spaces, names sorted.
file(WRITE ${DIST}/SHA256SUMS
  "${setup_sha256}  ${setup_name}\n${portable_sha256}  ${portable_name}\n")

set(id Tsifromer.Tsifromer)
set(publisher "The Цифромер developers")
set(license MIT)
set(summary_ru "Калькулятор с немедленным выполнением операций слева направо")
set(description_ru "Небольшой калькулятор: однострочный дисплей и 23 кнопки — цифры, десятичная запятая, сброс, четыре арифметических действия, равно, квадрат, квадратный корень, синус, косинус, тангенс и котангенс угла в градусах. Операции выполняются строго слева направо, без приоритета: 12 + 3 * 2 = даёт 30.")
set(summary_en "Calculator with immediate left-to-right execution")
set(description_en "A small calculator with a Russian interface: a single-line display and a keypad of 23 buttons for the ten digits, the decimal comma, clear, the four arithmetic operations, equals, square, square root, and the sine, cosine, tangent and cotangent of an angle in degrees. Operations apply strictly from left to right, without precedence, so 12 + 3 * 2 = gives 30.")

# Every text in single quotes, so that YAML reads it as the string it is ('' for a quote).
function(quoted text out)
  string(REPLACE "'" "''" text "${text}")
  set(${out} "'${text}'" PARENT_SCOPE)
endfunction()

set(winget ${DIST}/winget)
file(REMOVE_RECURSE ${winget})
set(header "# Made by the win32 build (packaging/windows/make-dist-files.cmake); do not edit.\n")

file(WRITE ${winget}/${id}.yaml "${header}\
# yaml-language-server: $schema=https://aka.ms/winget-manifest.version.1.6.0.schema.json
PackageIdentifier: ${id}
PackageVersion: '${VERSION}'
DefaultLocale: ru-RU
ManifestType: version
ManifestVersion: 1.6.0
")

# The installer runs per user and needs no administrator; winget passes /S for nullsoft itself.
# Its own exit codes: 3 while the program runs, 4 when a newer version is installed.
string(TOUPPER ${setup_sha256} setup_sha256_upper)
file(WRITE ${winget}/${id}.installer.yaml "${header}\
# yaml-language-server: $schema=https://aka.ms/winget-manifest.installer.1.6.0.schema.json
PackageIdentifier: ${id}
PackageVersion: '${VERSION}'
InstallerLocale: ru-RU
MinimumOSVersion: 6.1.7601
InstallerType: nullsoft
Scope: user
InstallModes:
- interactive
- silent
UpgradeBehavior: install
ElevationRequirement: elevationProhibited
ExpectedReturnCodes:
- InstallerReturnCode: 3
  ReturnResponse: packageInUse
- InstallerReturnCode: 4
  ReturnResponse: downgrade
Installers:
- Architecture: x86
  InstallerUrl: ${URL}/${setup_name}
  InstallerSha256: ${setup_sha256_upper}
ManifestType: installer
ManifestVersion: 1.6.0
")

function(write_locale locale type name summary description)
  quoted("${publisher}" publisher_text)
  quoted("${name}" name_text)
  quoted("${summary}" summary_text)
  quoted("${description}" description_text)
  if(type STREQUAL "defaultLocale")
    set(schema defaultLocale)
  else()
    set(schema locale)
  endif()
  file(WRITE ${winget}/${id}.locale.${locale}.yaml "${header}\
# yaml-language-server: $schema=https://aka.ms/winget-manifest.${schema}.1.6.0.schema.json
PackageIdentifier: ${id}
PackageVersion: '${VERSION}'
PackageLocale: ${locale}
Publisher: ${publisher_text}
PackageName: ${name_text}
PackageUrl: ${HOMEPAGE}
License: ${license}
ShortDescription: ${summary_text}
Description: ${description_text}
ManifestType: ${type}
ManifestVersion: 1.6.0
")
endfunction()
write_locale(ru-RU defaultLocale "Цифромер" "${summary_ru}" "${description_ru}")
write_locale(en-US locale "Tsifromer" "${summary_en}" "${description_en}")

# Scoop: the portable program, run from the app's folder, with a Start-menu entry of its name.
string(REPLACE "\"" "\\\"" description_json "${description_en}")
file(WRITE ${DIST}/tsifromer.json "{
    \"version\": \"${VERSION}\",
    \"description\": \"${description_json}\",
    \"homepage\": \"${HOMEPAGE}\",
    \"license\": \"${license}\",
    \"url\": \"${URL}/${portable_name}\",
    \"hash\": \"${portable_sha256}\",
    \"bin\": \"${portable_name}\",
    \"shortcuts\": [
        [
            \"${portable_name}\",
            \"Цифромер\"
        ]
    ]
}
")
