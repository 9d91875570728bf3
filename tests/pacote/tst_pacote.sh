#!/usr/bin/env bash
# The workstation package made from this build (scripts/package.sh --de): its
# files, its declared dependencies, no service, and every program unpacked from
# it starts and says its version.
set -euo pipefail
root=$1
build=$2
trabalho=$(mktemp -d)
trap 'rm -rf "$trabalho"' EXIT
falha() { echo "FALHA: $*" >&2; exit 1; }

deb=$("$root/scripts/package.sh" --de "$build" --saida "$trabalho/pacote" | tail -1)
[ -f "$deb" ] || falha "pacote não gerado"
versao=$(dpkg-deb -f "$deb" Version)
[ "$versao" = "$(sed -n 's/^project(glebrano VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")" ] \
  || falha "versão do pacote $versao"

programas=(glebrano glebrano-admin glebrano-cripto glebrano-banco glebrano-cobranca
           glebrano-cobranca-pdf glebrano-relatorio)
arquivos=$(dpkg-deb -c "$deb" | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }')
esperados=("./opt/glebrano/Skins/Clear Sky (CS).qss" ./opt/glebrano/modelos/Boleto.modelo
           ./opt/glebrano/modelos/fontes/DejaVuSansBoleto.ttf
           ./usr/share/applications/glebrano.desktop
           ./usr/share/icons/hicolor/scalable/apps/glebrano.svg)
for p in "${programas[@]}"; do esperados+=("./opt/glebrano/$p"); done
for f in "${esperados[@]}"; do
  grep -qxF "$f" <<<"$arquivos" || falha "falta $f no pacote"
done
if grep -E 'systemd|/etc/init.d|\.service$' <<<"$arquivos"; then falha "o pacote traz um serviço"; fi
dpkg-deb -e "$deb" "$trabalho/controle"
for script in preinst postinst prerm postrm; do
  [ ! -e "$trabalho/controle/$script" ] || falha "o pacote traz o script $script"
done
depende=$(dpkg-deb -f "$deb" Depends)
for d in libqt6sql6-mysql qt6-translations-l10n mariadb-client libqt6core6 libqt6widgets6 \
         libsodium23; do
  grep -q "\b$d\b" <<<"$depende" || falha "Depends sem $d: $depende"
done

dpkg-deb -x "$deb" "$trabalho/raiz"
grep -qx 'Exec=/opt/glebrano/glebrano' "$trabalho/raiz/usr/share/applications/glebrano.desktop" \
  || falha "a entrada de menu não chama /opt/glebrano/glebrano"
for p in "${programas[@]}"; do
  saida=$(env -u DISPLAY -u WAYLAND_DISPLAY "$trabalho/raiz/opt/glebrano/$p" --versao) \
    || falha "$p --versao falhou"
  [ "$saida" = "$p $versao" ] || falha "$p --versao disse: $saida"
done
echo "pacote $(basename "$deb"): ${#esperados[@]} arquivos conferidos, ${#programas[@]} programas iniciados"
