#!/usr/bin/python3
"""Makes the boleto faces "DejaVu Sans Boleto" (regular and bold) from Debian's DejaVu Sans.

    collection/modelos/fontes/preparar_fontes.py [PASTA_DEJAVU]    # needs python3-fonttools

The PDF writer embeds a subset of every face a document uses and, for each document, loads each
glyph of it and looks up the whole Basic Multilingual Plane in the face's character map to build
the text's Unicode map. These faces make that cheap and change nothing on the page:
- no TrueType hinting programs (fpgm, prep, cvt, glyph instructions): the outlines are loaded
  without running the bytecode interpreter;
- the characters of Latin, Greek and Cyrillic texts, punctuation and common symbols only (about
  1 100 glyphs instead of 6 000); any other character falls back to the system's DejaVu Sans;
- one character map of format 6 (a plain array from U+0000 to the last character), so a lookup
  is an index instead of a search;
- the same outlines, advances, kerning and OpenType tables as DejaVu Sans for every character kept;
- the licence text once (one byte per character) instead of twice: the writer copies the naming
  table into every document, where it made three quarters of each embedded face.
The faces are renamed as the Bitstream Vera licence asks of modified fonts (LICENSE beside).
"""

import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

FAMILIA = "DejaVu Sans Boleto"
CARACTERES = (
    "U+0000-024F,"  # Latin, Latin-1, Latin Extended-A and -B
    "U+0250-02FF,"  # IPA, spacing modifiers
    "U+0300-036F,"  # combining diacritics (decomposed accents)
    "U+0370-03FF,U+0400-04FF,"  # Greek, Cyrillic
    "U+1E00-1EFF,"  # Latin Extended Additional
    "U+2000-206F,U+20A0-20CF,U+2100-214F,"  # punctuation, currency, letterlike symbols
    "U+2190-21FF,U+2212,U+2215,U+221E,U+2248,U+2260,U+2264,U+2265,"  # arrows, a few operators
    "U+25A0-25FF,U+2700-27BF"  # geometric shapes, dingbats (the scissors of the cut line)
)
FACES = [("DejaVuSans.ttf", "DejaVuSansBoleto.ttf", "Book"),
         ("DejaVuSans-Bold.ttf", "DejaVuSansBoleto-Bold.ttf", "Bold")]


def preparar(origem, destino, estilo):
    opcoes = subset.Options()
    opcoes.hinting = False
    opcoes.legacy_kern = True
    opcoes.layout_features = ["*"]
    opcoes.name_IDs = ["*"]
    opcoes.name_languages = ["*"]
    opcoes.name_legacy = True
    opcoes.notdef_outline = True
    opcoes.notdef_glyph = True
    opcoes.drop_tables = ["FFTM", "MATH"]
    fonte = subset.load_font(origem, opcoes)
    recortador = subset.Subsetter(opcoes)
    recortador.populate(unicodes=subset.parse_unicodes(CARACTERES))
    recortador.subset(fonte)

    mapa = fonte.getBestCmap()
    tabela = CmapSubtable.newSubtable(6)
    tabela.platformID, tabela.platEncID, tabela.language = 3, 1, 0
    tabela.cmap = {codigo: glifo for codigo, glifo in mapa.items() if codigo <= 0xFFFF}
    fonte["cmap"].tables = [tabela]

    postscript = "DejaVuSansBoleto" + ("-Bold" if estilo == "Bold" else "")
    completo = FAMILIA + (" Bold" if estilo == "Bold" else "")
    nomes = fonte["name"]
    nomes.names = [r for r in nomes.names if not (r.nameID == 13 and r.platformID == 3)]
    for registro in nomes.names:
        if registro.nameID in (1, 16):
            registro.string = FAMILIA
        elif registro.nameID in (3, 4):
            registro.string = completo
        elif registro.nameID == 6:
            registro.string = postscript
    fonte.recalcTimestamp = False  # the same files on every run
    fonte.save(destino)


def main():
    pasta = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/truetype/dejavu"
    for origem, destino, estilo in FACES:
        preparar(pasta + "/" + origem, destino, estilo)


if __name__ == "__main__":
    main()
