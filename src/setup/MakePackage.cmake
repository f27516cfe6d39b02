# Lays out the installable set: the programs, the icon, the licence, the
# installer's languages, the version record and the data folders, as TessaroSetup reads them.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(PROGRAMS "${BINARIES}/Tessaro" "${BINARIES}/tessaro-cli" "${BINARIES}/TessaroSetup" "${BINARIES}/TessaroUninstall")
file(COPY ${PROGRAMS} DESTINATION "${OUT}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(COPY "${SOURCE}/data/" DESTINATION "${OUT}")
file(COPY "${SOURCE}/src/setup/InstallerLanguages" DESTINATION "${OUT}")
file(COPY_FILE "${SOURCE}/resources/icons/app-icon.svg" "${OUT}/Tessaro.svg")
file(COPY_FILE "${SOURCE}/src/setup/Licence.txt" "${OUT}/Licence.txt")
file(COPY_FILE "${VERSION_FILE}" "${OUT}/CurrentVersion.xml")
