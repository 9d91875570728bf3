# The Debian package of a workstation (scripts/package.sh): the programs, the
# default skin and the boleto templates in /opt/glebrano (the programs read
# their settings files beside themselves), a desktop entry and its icon. No
# service is installed or started. Qt's Portuguese texts, the MySQL driver of
# QtSql and the server's client programs (backup and restore) are declared;
# the shared libraries the programs link are found by dpkg-shlibdeps.
set(GLEBRANO_PASTA_INSTALACAO /opt/glebrano)

install(TARGETS glebrano glebrano-admin glebrano-cripto glebrano-banco glebrano-cobranca
                glebrano-cobranca-pdf glebrano-relatorio
        RUNTIME DESTINATION .)
install(FILES "${CMAKE_SOURCE_DIR}/app/Skins/Clear Sky (CS).qss" DESTINATION Skins)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/collection/modelos/ DESTINATION modelos)
install(FILES ${CMAKE_SOURCE_DIR}/app/instalacao/glebrano.desktop
        DESTINATION /usr/share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/app/instalacao/glebrano.svg
        DESTINATION /usr/share/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glebrano)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR glebrano)
set(CPACK_PACKAGE_CONTACT "glebrano <suporte@glebrano.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Vendas de lotes em parcelas e cobrança por boletos da Caixa (CNAB 240/400)")
set(CPACK_PACKAGING_INSTALL_PREFIX ${GLEBRANO_PASTA_INSTALACAO})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-mysql, qt6-translations-l10n, mariadb-client, fonts-dejavu-core")
include(CPack)
