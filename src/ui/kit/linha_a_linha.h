// A new list of keyed rows applied to a list model one change at a time, never
// by a reset: the rows whose key the new list no longer holds are removed (in
// runs, from the end), a row that stays moves up to its new place, and a run of
// rows the model lacks goes in at once. A row that stays keeps its row object,
// so its delegate and what the delegate holds (cards, scroll, the focus) stay
// with it wherever it moves. Keys may repeat: of each key, as many rows stay as
// the new list holds, the first ones.
//
// The model names the helper its friend (it calls the model's protected
// begin/end notifications):
//     friend struct LinhaALinha;
#pragma once

#include <QHash>
#include <QModelIndex>
#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace zuna {

struct LinhaALinha {
    // `atuais`: the model's rows (a std::vector or a QList), made equal in keys
    // and order to `novas`. `chave(row)`: the key of a current row and of a new
    // one (one callable for both). `fazer(nova)`: the row for a new key, made
    // before it goes in. `atualizar(linha, nova, i)`: called on every row once
    // the rows are in the new order, new ones included, to bring its contents
    // up to date (and tell `dataChanged`). Returns the rows that left, for the
    // caller to let go of.
    template <class Modelo, class Atuais, class Novas, class Chave, class Fazer, class Atualizar>
    static Atuais aplicar(Modelo &modelo, Atuais &atuais, const Novas &novas, Chave chave, Fazer fazer,
                          Atualizar atualizar) {
        using TipoChave = std::decay_t<std::invoke_result_t<Chave &, decltype(*std::cbegin(novas))>>;
        const int total = static_cast<int>(std::size(novas));
        const auto nova = [&novas](int i) -> decltype(auto) { return std::cbegin(novas)[i]; };
        const auto atual = [&atuais](int i) -> decltype(auto) { return atuais.begin()[i]; };
        const auto contagem = [&atuais] { return static_cast<int>(std::size(atuais)); };

        QHash<TipoChave, int> naNova;
        for (int j = 0; j < total; ++j) {
            ++naNova[chave(nova(j))];
        }
        // 1. The rows that leave, removed in runs from the end.
        std::vector<bool> fica(static_cast<size_t>(contagem()));
        {
            QHash<TipoChave, int> contados;
            for (int i = 0; i < contagem(); ++i) {
                const TipoChave k = chave(atual(i));
                fica[static_cast<size_t>(i)] = ++contados[k] <= naNova.value(k);
            }
        }
        Atuais saidas;
        for (int i = contagem() - 1; i >= 0;) {
            if (fica[static_cast<size_t>(i)]) {
                --i;
                continue;
            }
            int primeiro = i;
            while (primeiro > 0 && !fica[static_cast<size_t>(primeiro - 1)]) {
                --primeiro;
            }
            modelo.beginRemoveRows({}, primeiro, i);
            for (int k = primeiro; k <= i; ++k) {
                saidas.push_back(std::move(atual(k)));
            }
            atuais.erase(atuais.begin() + primeiro, atuais.begin() + i + 1);
            modelo.endRemoveRows();
            i = primeiro - 1;
        }
        // 2. Place by place in the new order: the row already there stays, one
        //    further on moves up, a run of keys the model lacks goes in at once.
        QHash<TipoChave, int> porColocar;
        for (int i = 0; i < contagem(); ++i) {
            ++porColocar[chave(atual(i))];
        }
        for (int j = 0; j < total; ++j) {
            const TipoChave k = chave(nova(j));
            if (porColocar.value(k) > 0) {
                --porColocar[k];
                if (chave(atual(j)) == k) {
                    continue;
                }
                const auto it = std::find_if(atuais.begin() + j + 1, atuais.end(),
                                             [&](const auto &l) { return chave(l) == k; });
                const int origem = static_cast<int>(it - atuais.begin());
                modelo.beginMoveRows({}, origem, origem, {}, j);
                std::rotate(atuais.begin() + j, atuais.begin() + origem, atuais.begin() + origem + 1);
                modelo.endMoveRows();
                continue;
            }
            int fim = j + 1;
            while (fim < total && porColocar.value(chave(nova(fim))) == 0) {
                ++fim;
            }
            Atuais entram;
            for (int n = j; n < fim; ++n) {
                entram.push_back(fazer(nova(n)));
            }
            modelo.beginInsertRows({}, j, fim - 1);
            for (int n = j; n < fim; ++n) {
                atuais.insert(atuais.begin() + n, std::move(entram.begin()[n - j]));
            }
            modelo.endInsertRows();
            j = fim - 1;
        }
        // 3. Every row in its place now: its contents.
        for (int i = 0; i < total; ++i) {
            atualizar(atual(i), nova(i), i);
        }
        return saidas;
    }
};

} // namespace zuna
