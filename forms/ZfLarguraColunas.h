#pragma once

class QTableView;

// Keeps the grid's columns wide enough for what they show (a CPF/CNPJ,
// a phone, a situation read whole): whenever its rows change, a visible
// column narrower than its caption or than the text of one of its first
// rows grows to it, up to maximoCaracteres characters; none is narrowed.
void AcompanhaLarguraDoConteudo(QTableView* grade, int maximoCaracteres = 60);

// The same once, now.
void AjustaLarguraAoConteudo(QTableView* grade, int maximoCaracteres = 60);
