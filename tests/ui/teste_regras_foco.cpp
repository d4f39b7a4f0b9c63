// The focus, scaling and shortcut decisions and the brand painting, without views.
#include "ui/kit/pintura_marca.h"
#include "ui/kit/regras_foco.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace zuna;

// Checks pure decisions on key presses, focus movement, scaling and shortcuts by passing plain
// values and comparing the returned result, and checks the painting by reading pixels back from an
// image in memory. A slot with a matching _data function runs once per row: Qt Test fills the
// columns, QFETCH reads them by name and type, and the slot turns them into a call. The other
// slots build their input on the spot. The class has no fields, so no slot depends on what another
// left behind. The metatype declarations let the enums and the decision struct travel through the
// table columns as variants.
Q_DECLARE_METATYPE(zuna::Seta)
Q_DECLARE_METATYPE(zuna::DecisaoTecla)
Q_DECLARE_METATYPE(zuna::TipoColecao)

namespace {
// The fields are, in order, whether the key was handled, the destination index and the action. A
// destination of -1 means that the focus goes nowhere.
DecisaoTecla mover(int i) { return {true, i, DecisaoTecla::Acao::nenhuma}; }
// Handled but without a destination: the key is used up and the focus stays. This differs from
// largar(), where the key is not taken at all.
DecisaoTecla engolir() { return {true, -1, DecisaoTecla::Acao::nenhuma}; }
// Relies on the default member values of DecisaoTecla, so changing those defaults changes what
// every row using this helper expects.
DecisaoTecla largar() { return {}; }
DecisaoTecla acao(DecisaoTecla::Acao a) { return {true, -1, a}; }
} // namespace

class TesteRegrasFoco : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The values streamed into a row must follow the order and the exact types of the columns
    // added here. Qt Test checks this only at run time.
    void teclasDasColecoes_data() {
        QTest::addColumn<TipoColecao>("tipo");
        QTest::addColumn<int>("contagem");
        QTest::addColumn<int>("colunas");
        QTest::addColumn<bool>("comAcoes");
        QTest::addColumn<Seta>("seta");
        QTest::addColumn<int>("a");
        QTest::addColumn<DecisaoTecla>("esperado");
        using A = DecisaoTecla::Acao;
        // With 10 cells in 4 columns the rows hold indices 0 to 3, 4 to 7 and 8 to 9, so the last
        // row has only two cells.
        const auto G = TipoColecao::grelha;
        // A grid of 10 cells in 4 columns.
        QTest::newRow("grelha baixo 5→9") << G << 10 << 4 << false << Seta::baixo << 5 << mover(9);
        // 6 + 4 = 10 is past the last index, but there is still a row below, so the move is
        // clamped to 9 instead of being refused.
        QTest::newRow("grelha baixo 6→9 (fila parcial)") << G << 10 << 4 << false << Seta::baixo << 6 << mover(9);
        // Cell 9 is already in the last row. The clamp must not turn this into a move from 9 to 9;
        // the key is left unhandled.
        QTest::newRow("grelha baixo na última fila") << G << 10 << 4 << false << Seta::baixo << 9 << largar();
        QTest::newRow("grelha baixo 1→5") << G << 10 << 4 << false << Seta::baixo << 1 << mover(5);
        QTest::newRow("grelha cima na primeira fila") << G << 10 << 4 << false << Seta::cima << 2 << largar();
        QTest::newRow("grelha cima 9→5") << G << 10 << 4 << false << Seta::cima << 9 << mover(5);
        // Index 4 exists, but it starts the next row. Moving right never wraps, and the key is
        // swallowed rather than let go.
        QTest::newRow("grelha direita no fim da fila") << G << 10 << 4 << false << Seta::direita << 3 << engolir();
        // Cell 9 sits in column 1, not at the right edge, so the column test alone would not stop
        // it; the item count has to.
        QTest::newRow("grelha direita no último") << G << 10 << 4 << false << Seta::direita << 9 << engolir();
        QTest::newRow("grelha esquerda no início da fila") << G << 10 << 4 << false << Seta::esquerda << 4 << engolir();
        QTest::newRow("grelha esquerda 5→4") << G << 10 << 4 << false << Seta::esquerda << 5 << mover(4);
        const auto L = TipoColecao::lista;
        // A list has no sideways neighbours. Right is let go unless an action is on offer, and
        // then the decision carries that action with no destination.
        QTest::newRow("lista direita sem ação") << L << 5 << 1 << false << Seta::direita << 2 << largar();
        QTest::newRow("lista direita com ação") << L << 5 << 1 << true << Seta::direita << 2 << acao(A::aoDireita);
        QTest::newRow("lista esquerda com ação") << L << 5 << 1 << true << Seta::esquerda << 2 << acao(A::aoEsquerda);
        QTest::newRow("lista baixo no último") << L << 5 << 1 << false << Seta::baixo << 4 << largar();
        QTest::newRow("lista cima no primeiro") << L << 5 << 1 << false << Seta::cima << 0 << largar();
        QTest::newRow("lista baixo") << L << 5 << 1 << false << Seta::baixo << 3 << mover(4);
        const auto C = TipoColecao::carril;
        // The two ends of this type differ: left at index 0 is swallowed or becomes an exit
        // action, while right at the last item is let go.
        QTest::newRow("carril esquerda no 0 sem ação") << C << 5 << 1 << false << Seta::esquerda << 0 << engolir();
        QTest::newRow("carril esquerda no 0 com ação") << C << 5 << 1 << true << Seta::esquerda << 0
                                                       << acao(A::aoSairEsquerda);
        QTest::newRow("carril direita no último") << C << 5 << 1 << false << Seta::direita << 4 << largar();
        QTest::newRow("carril direita") << C << 5 << 1 << false << Seta::direita << 1 << mover(2);
        QTest::newRow("carril baixo") << C << 5 << 1 << false << Seta::baixo << 1 << largar();
        const auto R = TipoColecao::linha;
        // Unlike carril, this type swallows the key at both ends. Up or down would still be let
        // go, as the row for down shows.
        QTest::newRow("linha direita no último") << R << 5 << 1 << false << Seta::direita << 4 << engolir();
        QTest::newRow("linha esquerda no 0") << R << 5 << 1 << false << Seta::esquerda << 0 << engolir();
        QTest::newRow("linha baixo sem quebra") << R << 5 << 1 << false << Seta::baixo << 1 << largar();
        // Actions are on in this row, so it also shows that a key outside the four arrows never
        // triggers one.
        QTest::newRow("outra tecla") << G << 10 << 4 << true << Seta::outra << 1 << largar();
    }
    void teclasDasColecoes() {
        QFETCH(TipoColecao, tipo);
        QFETCH(int, contagem);
        QFETCH(int, colunas);
        QFETCH(bool, comAcoes);
        QFETCH(Seta, seta);
        QFETCH(int, a);
        QFETCH(DecisaoTecla, esperado);
        // One column sets three neighbouring flags, so a row turns all the actions on or off
        // together. The last member stays false for every row.
        ContextoColecao c{tipo, contagem, colunas, comAcoes, comAcoes, comAcoes, false};
        const DecisaoTecla d = decidirTeclaColecao(c, seta, a);
        QCOMPARE(d.tratada, esperado.tratada);
        QCOMPARE(d.destino, esperado.destino);
        QVERIFY(d.acao == esperado.acao);
    }

    // The boxes are looked up by item index, and an empty optional is an item without a box. The
    // last argument is true for down and false for up.
    void linhaVizinhaEscolheOCentroMaisProximo() {
        // Line 1: three items 100 wide; line 2 (tops 2 px apart still count as one line): two items.
        std::vector<std::optional<QRectF>> caixas = {
            QRectF(0, 0, 100, 40), QRectF(110, 0, 100, 40), QRectF(220, 0, 100, 40),
            QRectF(0, 50, 150, 40), QRectF(160, 51.5, 150, 40), std::nullopt};
        // Item 0 has its centre at x = 50. The line below has centres at 75 and 235, so the
        // distances are 25 and 185 and item 3 wins.
        QCOMPARE(linhaVizinha(caixas, 0, true), std::optional<int>(3));
        QCOMPARE(linhaVizinha(caixas, 2, true), std::optional<int>(4));
        QCOMPARE(linhaVizinha(caixas, 1, true), std::optional<int>(4)); // centre 160 vs 75 and 235
        // Going up from centre 235, the distances to 50, 160 and 270 are 185, 75 and 35, which
        // gives item 2.
        QCOMPARE(linhaVizinha(caixas, 4, false), std::optional<int>(2));
        // Item 4 starts 1.5 px lower than item 3, yet it belongs to the same line. Without that
        // tolerance it would wrongly count as a line below.
        QCOMPARE(linhaVizinha(caixas, 3, true), std::nullopt);
        // Item 5 has no box, so there is no position to start from and no neighbour can be found.
        QCOMPARE(linhaVizinha(caixas, 5, true), std::nullopt);
        // A third line further down is not the next one.
        caixas.push_back(QRectF(0, 100, 50, 40));
        // The new box has its centre at x = 25, as far from 50 as item 3 is. Horizontal distance
        // cannot settle it, so the nearer line must be chosen first.
        QCOMPARE(linhaVizinha(caixas, 0, true), std::optional<int>(3));
    }

    // An entry is its top, its bottom and whether it can take focus. A decision is handled, target
    // index and scroll distance; with a target of -1 only the page moves. One scroll step is 450,
    // three quarters of the 600 viewport, and is negative when going up.
    void movimentoVerticalDaPagina() {
        // Viewport 600; entries at 0, 100, 1200 (far below), then nothing.
        const std::vector<EntradaVertical> e = {{0.0, 50.0, true}, {100.0, 150.0, true}, {1200.0, 1250.0, true}};
        // The first value is the current scroll offset, the third the furthest offset and the last
        // the viewport height.
        const Rolagem topo{0, 0, 2000, 600};
        QCOMPARE(decidirMovimentoVertical(e, 0, true, topo), (DecisaoVertical{true, 1, 0}));
        // 1200 − 600 = 600 > 0.6 × 600: scroll 450 first, focus stays.
        QCOMPARE(decidirMovimentoVertical(e, 1, true, topo), (DecisaoVertical{true, -1, 450}));
        // After one scroll the gap is 150 ≤ 360: focus moves.
        QCOMPARE(decidirMovimentoVertical(e, 1, true, Rolagem{450, 0, 2000, 600}), (DecisaoVertical{true, 2, 0}));
        // Last entry: scroll while the page can, then let the key go.
        QCOMPARE(decidirMovimentoVertical(e, 2, true, Rolagem{900, 0, 2000, 600}), (DecisaoVertical{true, -1, 450}));
        // Half a pixel short of the end counts as the end. Otherwise a fractional offset would
        // keep the key captured for a scroll nobody can see.
        QCOMPARE(decidirMovimentoVertical(e, 2, true, Rolagem{1999.5, 0, 2000, 600}), DecisaoVertical{});
        // Up from the first at the top: nothing to do.
        QCOMPARE(decidirMovimentoVertical(e, 0, false, topo), DecisaoVertical{});
        // Entries that cannot take focus are stepped over; without a scroll position focus just moves.
        const std::vector<EntradaVertical> salto = {{0.0, 50.0, true}, {100.0, 150.0, false}, {5000.0, 5050.0, true}};
        // Entry 2 lies 5000 px down, but with no offset to compare against, distance plays no
        // part. The target is 2 because entry 1 cannot take focus.
        QCOMPARE(decidirMovimentoVertical(salto, 0, true, std::nullopt), (DecisaoVertical{true, 2, 0}));
        // Up to an entry ending far above the view.
        QCOMPARE(decidirMovimentoVertical(e, 2, false, Rolagem{1100, 0, 2000, 600}), (DecisaoVertical{true, -1, -450}));
    }

    // The three flags of a stop are present, holding the focus and able to take it, as the string
    // decoding in paragemDeResgate() also shows.
    void paragensSimples() {
        const std::vector<ParagemSimples> lista = {{true, false, false}, {true, false, false}, {true, true, true}};
        // The focus is on stop 2. Stops 0 and 1 are present but cannot take it, so going backwards
        // finds nothing.
        QCOMPARE(proximaParagem(lista, false), std::nullopt);
        QCOMPARE(paragemComFoco(lista), 2);
        const std::vector<ParagemSimples> comAusente = {{false, false, false}, {true, true, true}, {true, false, true}};
        QCOMPARE(proximaParagem(comAusente, true), std::optional<int>(2));
        QCOMPARE(paragemComFoco({{true, false, true}}), -1);
    }

    // The stop that held the focus went away: the one now in its place, else
    // the next below that can take focus, else the nearest above.
    void paragemDeResgate_data() {
        QTest::addColumn<QString>("paragens"); // per stop: f can take focus, - cannot, 0 absent
        QTest::addColumn<int>("indice");
        QTest::addColumn<int>("alvo"); // -1: none
        QTest::newRow("no mesmo lugar") << "ff-ff" << 3 << 3;
        // Stop 2 cannot take focus and stop 3 is absent, so the search goes on down to 4 although
        // stop 1 is closer.
        QTest::newRow("a seguinte") << "ff-0f" << 2 << 4;
        // Nothing from 2 downwards qualifies, so the search turns back and takes 1, the nearest
        // above, not 0.
        QTest::newRow("acima quando abaixo nada") << "ff--0" << 2 << 1;
        // An index beyond the three stops is accepted: there is nothing below it, and the search
        // upwards starts from the real end of the list.
        QTest::newRow("para la do fim") << "f-f" << 5 << 2;
        QTest::newRow("nenhuma") << "-0-" << 1 << -1;
        QTest::newRow("indice negativo") << "-f" << -1 << 1;
    }
    void paragemDeResgate() {
        QFETCH(QString, paragens);
        QFETCH(int, indice);
        QFETCH(int, alvo);
        std::vector<ParagemSimples> lista;
        for (const QChar c : paragens) {
            // No stop is marked as holding the focus, because the case under test is that its
            // holder has gone.
            lista.push_back({c != u'0', false, c == u'f'});
        }
        // The zuna:: prefix is needed: inside the class the plain name finds the slot itself and
        // hides the free function.
        const std::optional<int> r = zuna::paragemDeResgate(lista, indice);
        QCOMPARE(r.value_or(-1), alvo);
    }

    void escalaTv_data() {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<double>("altura");
        QTest::addColumn<double>("escala");
        // The scale is height over 720, so 1080 / 720 = 1.5. The limits act on 300 / 720 ≈ 0.42,
        // raised to 0.5, and on 2400 / 720 ≈ 3.33, cut to 3.
        QTest::newRow("tv 1080") << "tv" << 1080.0 << 1.5;
        // 734 / 720 ≈ 1.019 is less than 2% away from 1, so it snaps to exactly 1.
        QTest::newRow("tv 734 (menos de 2%)") << "tv" << 734.0 << 1.0;
        QTest::newRow("tv 300 limite inferior") << "tv" << 300.0 << 0.5;
        QTest::newRow("tv 2400 limite superior") << "tv" << 2400.0 << 3.0;
        // Zero and infinite heights fall back to 1 and are not clamped to 0.5 or 3.
        QTest::newRow("tv altura nula") << "tv" << 0.0 << 1.0;
        QTest::newRow("tv altura infinita") << "tv" << qInf() << 1.0;
        QTest::newRow("desktop 1080") << "desktop" << 1080.0 << 1.0;
        QTest::newRow("tablet 1080") << "tablet" << 1080.0 << 1.0;
    }
    void escalaTv() {
        QFETCH(QString, classe);
        QFETCH(double, altura);
        QFETCH(double, escala);
        QCOMPARE(zuna::escalaTv(classeAparelhoDeNome(classe), altura), escala);
    }

    void atalhos_data() {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<qint64>("msDesdeAlt"); // −1: never
        QTest::addColumn<QString>("local");
        QTest::addColumn<int>("acao");
        const int alternar = int(AcaoAtalho::alternarEcraInteiro);
        const int nada = int(AcaoAtalho::nenhuma);
        QTest::newRow("F11") << int(Qt::Key_F11) << 0 << qint64(-1) << "/home" << alternar;
        // Enter counts as Alt+Enter for a short while after Alt was seen, even with no modifier
        // reported. This row and the next bracket the limit between 400 and 600 ms.
        QTest::newRow("Enter 400 ms após Alt") << int(Qt::Key_Return) << 0 << qint64(400) << "/home" << alternar;
        QTest::newRow("Enter 600 ms após Alt") << int(Qt::Key_Return) << 0 << qint64(600) << "/home" << nada;
        // Here Alt is reported as held, so no earlier Alt time is needed, and the extra keypad
        // flag must not spoil the match.
        QTest::newRow("Alt+Enter numérico") << int(Qt::Key_Enter) << int(Qt::AltModifier | Qt::KeypadModifier)
                                            << qint64(-1) << "/home" << alternar;
        QTest::newRow("Enter sozinho") << int(Qt::Key_Return) << 0 << qint64(-1) << "/home" << nada;
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier) << qint64(-1) << "/home"
                                << int(AcaoAtalho::abrirPesquisa);
        QTest::newRow("Ctrl+F no player") << int(Qt::Key_F) << int(Qt::ControlModifier) << qint64(-1)
                                          << "/player/canal/3" << int(AcaoAtalho::ignorarTratada);
        // The query string after the path must not hide that the search page is already open.
        QTest::newRow("Ctrl+F na pesquisa") << int(Qt::Key_F) << int(Qt::ControlModifier) << qint64(-1)
                                            << "/pesquisa?q=a" << int(AcaoAtalho::ignorarTratada);
        QTest::newRow("F sem Ctrl") << int(Qt::Key_F) << 0 << qint64(-1) << "/home" << nada;
    }
    void atalhos() {
        QFETCH(int, tecla);
        QFETCH(int, modificadores);
        QFETCH(qint64, msDesdeAlt);
        QFETCH(QString, local);
        QFETCH(int, acao);
        const qint64 agora = 10'000;
        // Turns the age into a point in time on the same scale as agora: 400 becomes 9600. A
        // negative age becomes no Alt at all.
        const auto alt = msDesdeAlt < 0 ? std::nullopt : std::optional<qint64>(agora - msDesdeAlt);
        QCOMPARE(int(decidirAtalho(tecla, Qt::KeyboardModifiers(modificadores), agora, alt, local)), acao);
    }

    void voltar() {
        QVERIFY(voltarPermitido(true, QStringLiteral("/titulo/1")));
        QVERIFY(voltarPermitido(false, QStringLiteral("/canais")));
        QVERIFY(!voltarPermitido(false, QStringLiteral("/titulo/1")));
        // Starts with the same letters as /home but is another path, so a bare prefix comparison
        // would be wrong here.
        QVERIFY(!voltarPermitido(false, QStringLiteral("/homes")));
    }

    void transformacaoElipse() {
        const TransformacaoElipse t{{0, -1}, 0.7071, 1.4142};
        // A rectangle without width yields no transform, so callers have to test the result before
        // using it.
        QVERIFY(!t.para(QRectF(0, 0, 0, 100)));
        const auto m = t.para(QRectF(0, 0, 200, 100));
        // QVERIFY leaves the slot when it fails, so the dereferences below are not reached with an
        // empty result.
        QVERIFY(m);
        // r = 50: a circle of radius 50 around the top centre becomes half-axes 0.7071×200 and 1.4142×100.
        const QPointF c(100, 0);
        QCOMPARE(m->map(c), c);
        const QPointF direita = m->map(c + QPointF(50, 0));
        QVERIFY(qAbs(direita.x() - (100 + 0.7071 * 200)) < 1e-6);
        const QPointF baixo = m->map(c + QPointF(0, 50));
        QVERIFY(qAbs(baixo.y() - 1.4142 * 100) < 1e-6);
        QVERIFY((t == TransformacaoElipse{{0, -1}, 0.7071, 1.4142}));
        QVERIFY(!(t == TransformacaoElipse{{0, -1}, 0.7, 1.4142}));
    }

    void preenchimentoComProgresso() {
        auto pintar = [](std::optional<double> progresso) {
            QImage imagem(200, 40, QImage::Format_ARGB32_Premultiplied);
            // A new QImage of a given size has undefined pixels. Without this fill the whole-image
            // comparisons below would not be repeatable.
            imagem.fill(Qt::transparent);
            QPainter p(&imagem);
            pintarPreenchimentoBotao(p, QRectF(0, 0, 200, 40), EstiloBotao::primario, false, progresso);
            return imagem;
        };
        // Progress 0.4: the left 40% is veiled, with a sharp edge at x = 80.
        const QImage comProgresso = pintar(0.4);
        // The samples lie 2 px either side of 0.4 × 200 = 80. So close together, the gradient
        // itself adds little, and the difference comes from the veil.
        const QColor antes = comProgresso.pixelColor(78, 20);
        const QColor depois = comProgresso.pixelColor(82, 20);
        QVERIFY2(depois.lightness() - antes.lightness() > 40,
                 qPrintable(QStringLiteral("%1 vs %2").arg(antes.name(), depois.name())));
        // None and 0 draw the same diagonal gradient; 1.5 draws as 1.
        QCOMPARE(pintar(std::nullopt), pintar(0.0));
        QCOMPARE(pintar(1.5), pintar(1.0));
        QVERIFY(pintar(std::nullopt) != comProgresso);
    }

    void aspetoDosEstilos() {
        QCOMPARE(textoEstiloBotao(EstiloBotao::secundario), QStringLiteral("EstiloBotao.secundario"));
        QCOMPARE(aspetoBotao(EstiloBotao::secundario, true).preenchimento, QColor(QStringLiteral("#111726")));
        const QColor translucido = aspetoBotao(EstiloBotao::secundario, false).preenchimento;
        // rgb() reports full opacity whatever the alpha is, so this compares the colour alone; the
        // next line checks the alpha, with room for rounding.
        QCOMPARE(translucido.rgb(), QColor(Qt::white).rgb());
        QVERIFY(qAbs(translucido.alphaF() - 0.18) < 0.01);
        QCOMPARE(aspetoBotao(EstiloBotao::ativo, false).borda, QColor(QStringLiteral("#22D3EE")));
    }

    void simboloPintado() {
        QImage imagem(104, 104, QImage::Format_ARGB32_Premultiplied);
        imagem.fill(Qt::transparent);
        QPainter p(&imagem);
        pintarSimboloMarca(p, 104);
        // Ends the painting before the pixels are read.
        p.end();
        // Inside the back triangle near its left edge: blue; the far corners stay empty;
        // the outer arc's middle (x ≈ 443 + ... on the 512 box) carries paint.
        const QColor azul = imagem.pixelColor(qRound(130 * 104 / 512.0), qRound(256 * 104 / 512.0));
        QVERIFY(azul.blue() > azul.red());
        QCOMPARE(imagem.pixelColor(2, 2).alpha(), 0);
        QCOMPARE(imagem.pixelColor(101, 101).alpha(), 0);
        QVERIFY(imagem.pixelColor(qRound(478 * 104 / 512.0), qRound(256 * 104 / 512.0)).alpha() > 0);
    }
};

// Starts only a core application, without a GUI one. The painting slots therefore draw on QImage;
// a QPixmap would need the GUI application.
QTEST_GUILESS_MAIN(TesteRegrasFoco)
#include "teste_regras_foco.moc"
