#!/usr/bin/env bash
# Builds glebrano and starts it on a private local MariaDB filled with demo
# data. The first run creates the database, the settings file and the demo
# user's password (printed once); later runs reuse them.
#
# Everything lives in GLEBRANO_HOME (default: .run in the repository):
#   app/      the program, its settings file glebrano.ini and its data folders
#   mariadb/  the private database server: the program reaches it through its unix
#             socket mariadb/mysqld.sock; it also listens on loopback, 127.0.0.1 at the
#             port written in mariadb/port (the first run picks a free one in 3407-3499)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
home=${GLEBRANO_HOME:-$root/.run}
build="$root/build-run"
app="$home/app"
server="$home/mariadb"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLEBRANO_TESTS=OFF -DGLEBRANO_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target glebrano glebrano-admin glebrano-cripto glebrano-banco

mkdir -p "$app"
install -m 755 "$build/app/glebrano" "$build/tools/glebrano-admin" "$build/tools/glebrano-cripto" \
  "$build/tools/banco/glebrano-banco" "$app/"
mkdir -p "$app/Skins"
install -m 644 "$build/app/Skins/"*.qss "$app/Skins/"
"$root/scripts/mariadb.sh" start "$server"
sock="$server/mysqld.sock"
echo "Servidor MariaDB privado: socket $sock, porta 127.0.0.1:$(cat "$server/port")"
sql() { mariadb --no-defaults --socket="$sock" -uroot "$@"; }
literal() { local v=${1//\'/\'\'}; printf "'%s'" "$v"; }

cifra() { "$app/glebrano-cripto" C "$1"; }
if [ ! -f "$app/glebrano.ini" ]; then
  echo "Primeira execução: criando o banco de demonstração..."
  dbpass=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
  sql <<SQL
CREATE DATABASE IF NOT EXISTS glebrano CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE USER IF NOT EXISTS 'glebrano'@'localhost' IDENTIFIED BY '$dbpass';
ALTER USER 'glebrano'@'localhost' IDENTIFIED BY '$dbpass';
GRANT SELECT, INSERT, UPDATE, DELETE ON glebrano.* TO 'glebrano'@'localhost';
SQL
  if [ "$(sql -N glebrano -e 'SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()')" = "0" ]; then
    sql glebrano < "$root/db/schema.sql"
    sql glebrano < "$root/db/seed.sql"
  fi
fi

# Schema changes: applied as root over the private socket (unix_socket
# authentication, the password is not used), since the program's database
# user may only read and write rows.
if [ ! -f "$app/glebrano-admin.ini" ]; then
  (umask 077 && cat > "$app/glebrano-admin.ini" <<INI
; glebrano-admin migrar: root over the private server's socket
[CONEXAO]
DRIVERNAME=MYSQL
DATABASE=$(cifra glebrano)
USUARIO=$(cifra root)
SENHA=$(cifra socket)
SERVER=$(cifra "$sock")
INI
  )
fi
"$app/glebrano-admin" --config "$app/glebrano-admin.ini" migrar
# The program's user may add and read audit rows but never change them: its
# grants go table by table, given again after every change of the schema.
"$app/glebrano-admin" --config "$app/glebrano-admin.ini" permissoes glebrano@localhost >/dev/null

# The demo data describes the current schema: loaded after the changes.
if [ "$(sql -N glebrano -e 'SELECT COUNT(*) FROM EMPRESA')" = "0" ]; then
  sql glebrano < "$root/db/demo.sql"
  mkdir -p "$app/remessa" "$app/retorno/Processados" "$app/boletos"
  sql glebrano -e "UPDATE BANCO_CONFIGURACAO SET CAMINHO_REMESSA = $(literal "$app/remessa"), CAMINHO_RETORNO = $(literal "$app/retorno")"
fi

if [ ! -f "$app/glebrano.ini" ]; then
  demopass=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Z0-9' | head -c 8)
  umask 077
  cat > "$app/glebrano.ini.novo" <<INI
[CONEXAO]
DRIVERNAME=MYSQL
DATABASE=$(cifra glebrano)
USUARIO=$(cifra glebrano)
SENHA=$(cifra "$dbpass")
SERVER=$(cifra "$sock")

[LOGIN_AUTOMATICO]
USUARIO=DEMO
SENHA=$demopass
INI
  printf '%s\n' "$demopass" | "$app/glebrano-admin" --config "$app/glebrano.ini.novo" senha DEMO >/dev/null
  mv "$app/glebrano.ini.novo" "$app/glebrano.ini"
  echo
  echo "Usuário de demonstração: DEMO   senha: $demopass"
  echo "(o login automático está em $app/glebrano.ini; apague a seção LOGIN_AUTOMATICO para usar a janela de acesso)"
  echo
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Nenhuma tela gráfica disponível (DISPLAY vazio). Rode em uma sessão gráfica ou com: xvfb-run -a $0" >&2
  exit 1
fi
cd "$app"
exec "$app/glebrano"
