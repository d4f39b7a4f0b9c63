/*
 * Holds the privacy policy in ten languages and finds the one for a locale. The table is built
 * once, on first use, in two passes: texto makes each language's entry with {site} and {email}
 * marks left in it, then semEnderecos adds the sentences that stand in when an address is absent.
 * After that it is only read, and callers receive references into it. A locale name should go
 * through codigoIdiomaPrivacidade before textoPrivacidade, which compares whole codes and gives
 * English when none matches.
 */
#include "ui/sobre/textos_privacidade.h"

#include <QHash>

#include <array>

namespace zuna {

namespace {

// One language: the title, the subtitle, the eight headings and paragraphs in
// their fixed order, and the footer.
TextoPrivacidade texto(const char *codigo, const char *titulo, const char *subtitulo,
                       std::initializer_list<std::pair<const char *, const char *>> seccoes, const char *rodape) {
    // The entry leaves here incomplete: dadosSemSite, contactoSemEmail and rodapeSemSite are not
    // set until semEnderecos has run over the list. An entry made by this function and shown
    // without that pass would have nothing to say in those three places when an address is
    // missing.
    TextoPrivacidade t;
    // This code is the key of the entry in two places, the lookup in textoPrivacidade and the
    // table in semEnderecos. Both compare it exactly, so it has to be the short lowercase form,
    // "pt" and not "PT" or "pt_BR".
    t.codigo = QString::fromUtf8(codigo);
    // The literals hold accented, Cyrillic and Turkish letters as UTF-8 bytes, so they must be
    // decoded as UTF-8. Read as Latin-1, the two bytes of the "í" in "Política" would become two
    // wrong characters.
    t.titulo = QString::fromUtf8(titulo);
    t.subtitulo = QString::fromUtf8(subtitulo);
    // The order given is the order kept, and blocos later makes one block per section in that same
    // order. The pairs hold plain pointers to string literals, and the strings are built from them
    // during this call, so nothing refers to the initializer list once it is gone.
    for (const auto &[cabecalho, paragrafo] : seccoes) {
        // The inner braces make a list of paragraphs with a single element, because the section
        // type takes several while the texts here give one each. A whole paragraph is therefore
        // the unit that gets replaced when an address is missing: everything else said in the
        // paragraph with the mark has to be repeated in its replacement, as the sentence on
        // uninstalling is in section 6.
        t.seccoes.append({QString::fromUtf8(cabecalho), {QString::fromUtf8(paragrafo)}});
    }
    // The footer carries a {site} mark as well, filled in by the page's state. It is stored with
    // the mark, since the address is not known here and can change while the program runs.
    t.rodape = QString::fromUtf8(rodape);
    return t;
}

// What a language says without the addresses: section 6's paragraph, section
// 8's paragraph and the footer.
void semEnderecos(QList<TextoPrivacidade> &lista) {
    // The three strings are told apart by position alone, so a swap would show the contact
    // sentence as the footer. Neighbouring literals with no comma between them are joined by the
    // compiler: that is how the long sentences span lines, and why each piece needs its own space
    // at the join. A comma lost between two entries would still compile, merging them and leaving
    // the third pointer null, which fromUtf8 turns into an empty string.
    static const QHash<QString, std::array<const char *, 3>> textos = {
        {QStringLiteral("en"),
         {"You can remove a device in Settings → Devices and delete your account on the Zuna web site. Uninstalling "
          "the app erases everything on the device.",
          "Questions or requests about personal data: write to us through the Zuna web site.",
          "Full policy: on the Zuna web site"}},
        {QStringLiteral("pt"),
         {"Podes remover um aparelho em Definições → Aparelhos e apagar a tua conta no site da Zuna. Desinstalar a "
          "app apaga tudo o que está no aparelho.",
          "Perguntas ou pedidos sobre dados pessoais: escreve-nos através do site da Zuna.",
          "Política completa: no site da Zuna"}},
        {QStringLiteral("es"),
         {"Puedes quitar un dispositivo en Ajustes → Dispositivos y borrar tu cuenta en el sitio web de Zuna. "
          "Desinstalar la app borra todo lo que hay en el dispositivo.",
          "Preguntas o solicitudes sobre datos personales: escríbenos a través del sitio web de Zuna.",
          "Política completa: en el sitio web de Zuna"}},
        {QStringLiteral("fr"),
         {"Vous pouvez retirer un appareil dans Réglages → Appareils et supprimer votre compte sur le site de Zuna. "
          "Désinstaller l'app efface tout ce qui se trouve sur l'appareil.",
          "Questions ou demandes concernant les données personnelles\u00a0: écrivez-nous depuis le site de Zuna.",
          "Politique complète\u00a0: sur le site de Zuna"}},
        {QStringLiteral("de"),
         {"Du kannst ein Gerät unter Einstellungen → Geräte entfernen und dein Konto auf der Website von Zuna "
          "löschen. Wer die App deinstalliert, löscht alles auf dem Gerät.",
          "Fragen oder Anliegen zu personenbezogenen Daten: Schreib uns über die Website von Zuna.",
          "Vollständige Erklärung: auf der Website von Zuna"}},
        {QStringLiteral("it"),
         {"Puoi rimuovere un dispositivo in Impostazioni → Dispositivi ed eliminare il tuo account sul sito di Zuna. "
          "Disinstallare l'app cancella tutto ciò che si trova sul dispositivo.",
          "Domande o richieste sui dati personali: scrivici tramite il sito di Zuna.",
          "Informativa completa: sul sito di Zuna"}},
        {QStringLiteral("nl"),
         {"Je kunt een apparaat verwijderen via Instellingen → Apparaten en je account verwijderen op de website van "
          "Zuna. Wie de app verwijdert, wist alles op het apparaat.",
          "Vragen of verzoeken over persoonsgegevens: schrijf ons via de website van Zuna.",
          "Volledig beleid: op de website van Zuna"}},
        {QStringLiteral("pl"),
         {"Możesz usunąć urządzenie w Ustawienia → Urządzenia i usunąć konto na stronie Zuna. Odinstalowanie "
          "aplikacji usuwa wszystko z urządzenia.",
          "Pytania lub wnioski dotyczące danych osobowych: napisz do nas przez stronę Zuna.",
          "Pełna polityka: na stronie Zuna"}},
        {QStringLiteral("ru"),
         {"Удалить устройство можно в разделе Настройки → Устройства, а аккаунт — на сайте Zuna. Удаление "
          "приложения стирает всё на устройстве.",
          "Вопросы и запросы о персональных данных: напишите нам через сайт Zuna.",
          "Полная версия: на сайте Zuna"}},
        {QStringLiteral("tr"),
         {"Bir cihazı Ayarlar → Cihazlar bölümünden kaldırabilir, hesabınızı Zuna web sitesinden silebilirsiniz. "
          "Uygulamayı kaldırmak cihazdaki her şeyi siler.",
          "Kişisel verilerle ilgili sorular veya talepler: Zuna web sitesi üzerinden bize yazın.",
          "Politikanın tamamı: Zuna web sitesinde"}},
    };
    // The elements are changed in place, so the loop variable has to be a non-const reference; a
    // copy would take the three sentences with it at the end of each turn. This works because the
    // list is still being built and belongs to the caller alone. Once textos has returned it, it
    // is const.
    for (TextoPrivacidade &t : lista) {
        // A language in the list with no row in this table gets the English sentences, so its page
        // would mix two languages rather than show gaps. The ten codes of the list all have a row,
        // so today the fallback is not used. The value is returned as a copy, and binding it to a
        // const reference keeps that copy alive until the end of the loop body, long enough for
        // the three reads below.
        const auto &v = textos.value(t.codigo, textos.value(QStringLiteral("en")));
        // Stands in for the paragraph with the {site} mark when no site is set. It names the web
        // site in words and must hold no mark itself, because the page appends it without filling
        // anything in.
        t.dadosSemSite = QString::fromUtf8(v[0]);
        // Used when there is no support address, and chosen apart from the site: with a site but
        // no e-mail, section 6 shows the real address while the contact section shows this
        // sentence.
        t.contactoSemEmail = QString::fromUtf8(v[1]);
        // The footer has no neighbouring text to keep, so the page swaps it as a whole: "Full
        // policy: {site}/privacy" gives way to "Full policy: on the Zuna web site".
        t.rodapeSemSite = QString::fromUtf8(v[2]);
    }
}

// Gives access to the one shared table. The reference, and references to its elements, stay good
// for as long as the program runs normally, which is what lets textoPrivacidade return an element
// without copying the policy. That holds only while the list is never changed after it is built;
// adding or removing an entry later could move the elements under a caller.
const QList<TextoPrivacidade> &textos() {
    // A static local is initialized on the first call, and the language guarantees that this
    // happens once even if several threads arrive together. Building inside a lambda lets the list
    // be const afterwards while semEnderecos can still edit it beforehand.
    static const QList<TextoPrivacidade> lista = [] {
        // English has to stay first, because textoPrivacidade falls back to the first element. A
        // new language needs an entry here and a row under the same code in semEnderecos. The
        // marks {site} and {email} are matched letter by letter and must not be translated or
        // spaced; a misspelt one would be shown to the reader as it stands. A change to the policy
        // has to be made in each language, and the date inside each subtitle is plain text to be
        // updated by hand.
        QList<TextoPrivacidade> l = {
        texto("en", "Privacy Policy", "Zuna · last updated 2026-10-04",
              {{"What Zuna is",
                "Zuna is a media player. It plays the lists you (or your provider) connect to it. Zuna does not "
                "provide, host or sell content."},
               {"What stays on your device",
                "Your profiles, favourites, the watch-later list, viewing progress and preferences stay on this "
                "device."},
               {"What we store online",
                "To register your device we store a random device identifier, the device model and the app version. "
                "When the device is linked to an account we also store the account details, the e-mail address (used "
                "only to sign in to the portal), the Xtream list saved to the account, and a copy of your profiles, "
                "favourites and progress so that they follow you across your devices."},
               {"What we don't do",
                "No advertising and no third-party tracking. We don't collect your location, contacts, photos, "
                "microphone or camera, and we neither sell your data nor use it for advertising."},
               {"Other services",
                "Posters, synopses and cast come from The Movie Database (TMDB), which only receives the title name "
                "and year. The app connects to your provider's panel to load the catalogue and the video; that "
                "provider's own privacy policy applies."},
               {"Your data",
                "You can remove a device in Settings → Devices and delete your account at {site}/delete-account. "
                "Uninstalling the app erases everything on the device."},
               {"Children",
                "Zuna is not intended for children under 13 and does not knowingly collect data from children."},
               {"Contact", "Questions or requests about personal data: {email}."}},
              "Full policy: {site}/privacy"),
        texto("pt", "Política de privacidade", "Zuna · atualizada em 2026-10-04",
              {{"O que a Zuna é",
                "A Zuna é um reprodutor. Reproduz as listas que tu (ou o teu Provider) ligas à app. A Zuna não "
                "fornece, aloja nem vende conteúdo."},
               {"O que fica no teu aparelho",
                "Os teus perfis, favoritos, a lista para ver mais tarde, o progresso do que vês e as preferências "
                "ficam neste aparelho."},
               {"O que guardamos online",
                "Para registar o teu aparelho guardamos um identificador aleatório do aparelho, o modelo do aparelho "
                "e a versão da app. Quando o aparelho está ligado a uma conta guardamos também os dados da conta, o "
                "endereço de e-mail (usado só para entrares no portal), a lista Xtream guardada na conta e uma cópia "
                "dos teus perfis, favoritos e progresso, para que te acompanhem em todos os teus aparelhos."},
               {"O que não fazemos",
                "Sem publicidade e sem rastreio de terceiros. Não recolhemos a tua localização, contactos, fotos, "
                "microfone nem câmara, e não vendemos os teus dados nem os usamos para publicidade."},
               {"Outros serviços",
                "Os cartazes, sinopses e elenco vêm do The Movie Database (TMDB), que só recebe o nome e o ano do "
                "título. A app liga-se ao painel do teu Provider para carregar o catálogo e o vídeo; aplica-se a "
                "política de privacidade desse Provider."},
               {"Os teus dados",
                "Podes remover um aparelho em Definições → Aparelhos e apagar a tua conta em {site}/delete-account. "
                "Desinstalar a app apaga tudo o que está no aparelho."},
               {"Crianças",
                "A Zuna não se destina a menores de 13 anos e não recolhe conscientemente dados de crianças."},
               {"Contacto", "Perguntas ou pedidos sobre dados pessoais: {email}."}},
              "Política completa: {site}/privacy"),
        texto("es", "Política de privacidad", "Zuna · actualizada el 2026-10-04",
              {{"Qué es Zuna",
                "Zuna es un reproductor. Reproduce las listas que tú (o tu proveedor) conectas a la app. Zuna no "
                "ofrece, aloja ni vende contenido."},
               {"Lo que se queda en tu dispositivo",
                "Tus perfiles, favoritos, la lista para ver más tarde, el progreso de lo que ves y las preferencias "
                "se quedan en este dispositivo."},
               {"Lo que guardamos en línea",
                "Para registrar tu dispositivo guardamos un identificador aleatorio del dispositivo, su modelo y la "
                "versión de la app. Cuando el dispositivo está vinculado a una cuenta guardamos también los datos de "
                "la cuenta, el correo electrónico (usado solo para entrar en el portal), la lista Xtream guardada en "
                "la cuenta y una copia de tus perfiles, favoritos y progreso para que te acompañen en tus "
                "dispositivos."},
               {"Lo que no hacemos",
                "Sin publicidad y sin rastreo de terceros. No recogemos tu ubicación, contactos, fotos, micrófono ni "
                "cámara, y no vendemos tus datos ni los usamos para publicidad."},
               {"Otros servicios",
                "Los carteles, sinopsis y repartos vienen de The Movie Database (TMDB), que solo recibe el nombre y "
                "el año del título. La app se conecta al panel de tu proveedor para cargar el catálogo y el vídeo; "
                "se aplica la política de privacidad de ese proveedor."},
               {"Tus datos",
                "Puedes quitar un dispositivo en Ajustes → Dispositivos y borrar tu cuenta en "
                "{site}/delete-account. Desinstalar la app borra todo lo que hay en el dispositivo."},
               {"Menores",
                "Zuna no está dirigida a menores de 13 años y no recoge a sabiendas datos de menores."},
               {"Contacto", "Preguntas o solicitudes sobre datos personales: {email}."}},
              "Política completa: {site}/privacy"),
        texto("fr", "Politique de confidentialité", "Zuna · mise à jour le 2026-10-04",
              {{"Ce qu'est Zuna",
                "Zuna est un lecteur multimédia. Il lit les listes que vous (ou votre fournisseur) y connectez. Zuna "
                "ne fournit, n'héberge ni ne vend aucun contenu."},
               {"Ce qui reste sur votre appareil",
                "Vos profils, favoris, la liste à regarder plus tard, la progression de lecture et les préférences "
                "restent sur cet appareil."},
               {"Ce que nous conservons en ligne",
                "Pour enregistrer votre appareil, nous conservons un identifiant aléatoire de l'appareil, son modèle "
                "et la version de l'app. Lorsque l'appareil est lié à un compte, nous conservons aussi les données "
                "du compte, l'adresse e-mail (utilisée uniquement pour se connecter au portail), la liste Xtream "
                "enregistrée dans le compte et une copie de vos profils, favoris et progression pour qu'ils vous "
                "suivent sur vos appareils."},
               {"Ce que nous ne faisons pas",
                "Aucune publicité et aucun pistage par des tiers. Nous ne collectons ni votre position, ni vos "
                "contacts, photos, micro ou caméra, et nous ne vendons pas vos données ni ne les utilisons pour la "
                "publicité."},
               {"Autres services",
                "Les affiches, synopsis et distributions viennent de The Movie Database (TMDB), qui ne reçoit que le "
                "nom et l'année du titre. L'app se connecte au panneau de votre fournisseur pour charger le "
                "catalogue et la vidéo ; la politique de confidentialité de ce fournisseur s'applique."},
               {"Vos données",
                "Vous pouvez retirer un appareil dans Réglages → Appareils et supprimer votre compte sur "
                "{site}/delete-account. Désinstaller l'app efface tout ce qui se trouve sur l'appareil."},
               {"Enfants",
                "Zuna n'est pas destiné aux enfants de moins de 13 ans et ne collecte pas sciemment de données "
                "d'enfants."},
               {"Contact", "Questions ou demandes concernant les données personnelles : {email}."}},
              "Politique complète : {site}/privacy"),
        texto("de", "Datenschutzerklärung", "Zuna · zuletzt aktualisiert am 2026-10-04",
              {{"Was Zuna ist",
                "Zuna ist ein Mediaplayer. Er spielt die Listen ab, die du (oder dein Anbieter) mit ihm verbindest. "
                "Zuna stellt keine Inhalte bereit, hostet oder verkauft sie nicht."},
               {"Was auf deinem Gerät bleibt",
                "Deine Profile, Favoriten, die Später-ansehen-Liste, der Wiedergabefortschritt und die "
                "Einstellungen bleiben auf diesem Gerät."},
               {"Was wir online speichern",
                "Um dein Gerät zu registrieren, speichern wir eine zufällige Gerätekennung, das Gerätemodell und die "
                "App-Version. Ist das Gerät mit einem Konto verbunden, speichern wir außerdem die Kontodaten, die "
                "E-Mail-Adresse (nur für die Anmeldung im Portal), die im Konto gespeicherte Xtream-Liste und eine "
                "Kopie deiner Profile, Favoriten und deines Fortschritts, damit sie dir auf deine Geräte folgen."},
               {"Was wir nicht tun",
                "Keine Werbung und kein Tracking durch Dritte. Wir erfassen weder Standort noch Kontakte, Fotos, "
                "Mikrofon oder Kamera, und wir verkaufen deine Daten nicht und nutzen sie nicht für Werbung."},
               {"Andere Dienste",
                "Poster, Inhaltsangaben und Besetzung stammen von The Movie Database (TMDB), die nur den Namen und "
                "das Jahr des Titels erhält. Die App verbindet sich mit dem Panel deines Anbieters, um Katalog und "
                "Video zu laden; dort gilt die Datenschutzerklärung dieses Anbieters."},
               {"Deine Daten",
                "Du kannst ein Gerät unter Einstellungen → Geräte entfernen und dein Konto unter "
                "{site}/delete-account löschen. Wer die App deinstalliert, löscht alles auf dem Gerät."},
               {"Kinder",
                "Zuna richtet sich nicht an Kinder unter 13 Jahren und erhebt wissentlich keine Daten von Kindern."},
               {"Kontakt", "Fragen oder Anliegen zu personenbezogenen Daten: {email}."}},
              "Vollständige Erklärung: {site}/privacy"),
        texto("it", "Informativa sulla privacy", "Zuna · aggiornata il 2026-10-04",
              {{"Che cos'è Zuna",
                "Zuna è un lettore multimediale. Riproduce le liste che tu (o il tuo fornitore) colleghi all'app. "
                "Zuna non fornisce, ospita né vende contenuti."},
               {"Cosa resta sul tuo dispositivo",
                "I tuoi profili, i preferiti, la lista da guardare più tardi, i progressi di visione e le "
                "preferenze restano su questo dispositivo."},
               {"Cosa conserviamo online",
                "Per registrare il tuo dispositivo conserviamo un identificatore casuale del dispositivo, il modello "
                "e la versione dell'app. Quando il dispositivo è collegato a un account conserviamo anche i dati "
                "dell'account, l'indirizzo e-mail (usato solo per accedere al portale), la lista Xtream salvata "
                "nell'account e una copia di profili, preferiti e progressi perché ti seguano su tutti i "
                "dispositivi."},
               {"Cosa non facciamo",
                "Niente pubblicità e nessun tracciamento di terze parti. Non raccogliamo posizione, contatti, foto, "
                "microfono o fotocamera, e non vendiamo i tuoi dati né li usiamo per la pubblicità."},
               {"Altri servizi",
                "Locandine, trame e cast provengono da The Movie Database (TMDB), che riceve solo il nome e l'anno "
                "del titolo. L'app si collega al pannello del tuo fornitore per caricare il catalogo e il video; si "
                "applica l'informativa sulla privacy di quel fornitore."},
               {"I tuoi dati",
                "Puoi rimuovere un dispositivo in Impostazioni → Dispositivi ed eliminare il tuo account su "
                "{site}/delete-account. Disinstallare l'app cancella tutto ciò che si trova sul dispositivo."},
               {"Minori",
                "Zuna non è destinata ai minori di 13 anni e non raccoglie consapevolmente dati di minori."},
               {"Contatti", "Domande o richieste sui dati personali: {email}."}},
              "Informativa completa: {site}/privacy"),
        texto("nl", "Privacybeleid", "Zuna · laatst bijgewerkt op 2026-10-04",
              {{"Wat Zuna is",
                "Zuna is een mediaspeler. Hij speelt de lijsten af die jij (of je aanbieder) eraan koppelt. Zuna "
                "levert, host of verkoopt geen inhoud."},
               {"Wat op je apparaat blijft",
                "Je profielen, favorieten, de lijst voor later, de kijkvoortgang en je voorkeuren blijven op dit "
                "apparaat."},
               {"Wat we online bewaren",
                "Om je apparaat te registreren bewaren we een willekeurige apparaat-id, het apparaatmodel en de "
                "app-versie. Als het apparaat aan een account gekoppeld is, bewaren we ook de accountgegevens, het "
                "e-mailadres (alleen om in te loggen op het portaal), de Xtream-lijst die in het account is "
                "opgeslagen en een kopie van je profielen, favorieten en voortgang, zodat ze je op al je apparaten "
                "volgen."},
               {"Wat we niet doen",
                "Geen advertenties en geen tracking door derden. We verzamelen geen locatie, contacten, foto's, "
                "microfoon of camera, en we verkopen je gegevens niet en gebruiken ze niet voor advertenties."},
               {"Andere diensten",
                "Posters, samenvattingen en cast komen van The Movie Database (TMDB), die alleen de naam en het "
                "jaar van de titel ontvangt. De app maakt verbinding met het paneel van je aanbieder om de "
                "catalogus en de video te laden; daarvoor geldt het privacybeleid van die aanbieder."},
               {"Jouw gegevens",
                "Je kunt een apparaat verwijderen via Instellingen → Apparaten en je account verwijderen op "
                "{site}/delete-account. Wie de app verwijdert, wist alles op het apparaat."},
               {"Kinderen",
                "Zuna is niet bedoeld voor kinderen jonger dan 13 en verzamelt niet bewust gegevens van kinderen."},
               {"Contact", "Vragen of verzoeken over persoonsgegevens: {email}."}},
              "Volledig beleid: {site}/privacy"),
        texto("pl", "Polityka prywatności", "Zuna · ostatnia aktualizacja: 2026-10-04",
              {{"Czym jest Zuna",
                "Zuna to odtwarzacz multimediów. Odtwarza listy, które ty (lub twój dostawca) do niego podłączasz. "
                "Zuna nie dostarcza, nie hostuje ani nie sprzedaje treści."},
               {"Co zostaje na twoim urządzeniu",
                "Twoje profile, ulubione, lista do obejrzenia później, postęp oglądania i preferencje zostają na tym "
                "urządzeniu."},
               {"Co przechowujemy online",
                "Aby zarejestrować urządzenie, przechowujemy losowy identyfikator urządzenia, jego model i wersję "
                "aplikacji. Gdy urządzenie jest połączone z kontem, przechowujemy też dane konta, adres e-mail "
                "(używany tylko do logowania w portalu), listę Xtream zapisaną na koncie oraz kopię profili, "
                "ulubionych i postępu, aby towarzyszyły ci na wszystkich urządzeniach."},
               {"Czego nie robimy",
                "Bez reklam i bez śledzenia przez podmioty trzecie. Nie zbieramy lokalizacji, kontaktów, zdjęć, "
                "mikrofonu ani kamery, nie sprzedajemy twoich danych i nie używamy ich do reklam."},
               {"Inne usługi",
                "Plakaty, opisy i obsada pochodzą z The Movie Database (TMDB), która otrzymuje tylko nazwę i rok "
                "tytułu. Aplikacja łączy się z panelem twojego dostawcy, aby wczytać katalog i wideo; obowiązuje "
                "polityka prywatności tego dostawcy."},
               {"Twoje dane",
                "Możesz usunąć urządzenie w Ustawienia → Urządzenia i usunąć konto na {site}/delete-account. "
                "Odinstalowanie aplikacji usuwa wszystko z urządzenia."},
               {"Dzieci",
                "Zuna nie jest przeznaczona dla dzieci poniżej 13 lat i świadomie nie zbiera danych dzieci."},
               {"Kontakt", "Pytania lub wnioski dotyczące danych osobowych: {email}."}},
              "Pełna polityka: {site}/privacy"),
        texto("ru", "Политика конфиденциальности", "Zuna · обновлено 2026-10-04",
              {{"Что такое Zuna",
                "Zuna — это медиаплеер. Он воспроизводит списки, которые вы (или ваш провайдер) к нему подключаете. "
                "Zuna не предоставляет, не размещает и не продаёт контент."},
               {"Что остаётся на вашем устройстве",
                "Ваши профили, избранное, список «смотреть позже», прогресс просмотра и настройки остаются на этом "
                "устройстве."},
               {"Что мы храним в сети",
                "Чтобы зарегистрировать устройство, мы храним случайный идентификатор устройства, его модель и "
                "версию приложения. Когда устройство привязано к аккаунту, мы также храним данные аккаунта, адрес "
                "электронной почты (только для входа на портал), список Xtream, сохранённый в аккаунте, и копию "
                "ваших профилей, избранного и прогресса, чтобы они были доступны на всех ваших устройствах."},
               {"Чего мы не делаем",
                "Никакой рекламы и никакого отслеживания третьими сторонами. Мы не собираем местоположение, "
                "контакты, фото, микрофон или камеру, не продаём ваши данные и не используем их для рекламы."},
               {"Другие сервисы",
                "Постеры, описания и актёрский состав берутся из The Movie Database (TMDB), которая получает только "
                "название и год. Приложение подключается к панели вашего провайдера, чтобы загрузить каталог и "
                "видео; действует политика конфиденциальности этого провайдера."},
               {"Ваши данные",
                "Удалить устройство можно в разделе Настройки → Устройства, а аккаунт — на "
                "{site}/delete-account. Удаление приложения стирает всё на устройстве."},
               {"Дети",
                "Zuna не предназначена для детей младше 13 лет и сознательно не собирает данные детей."},
               {"Контакты", "Вопросы и запросы о персональных данных: {email}."}},
              "Полная версия: {site}/privacy"),
        texto("tr", "Gizlilik politikası", "Zuna · son güncelleme: 2026-10-04",
              {{"Zuna nedir",
                "Zuna bir medya oynatıcıdır. Sizin (veya sağlayıcınızın) bağladığı listeleri oynatır. Zuna içerik "
                "sağlamaz, barındırmaz veya satmaz."},
               {"Cihazınızda kalanlar",
                "Profilleriniz, favorileriniz, sonra izle listesi, izleme ilerlemesi ve tercihleriniz bu cihazda "
                "kalır."},
               {"Çevrimiçi sakladıklarımız",
                "Cihazınızı kaydetmek için rastgele bir cihaz kimliği, cihaz modeli ve uygulama sürümünü saklarız. "
                "Cihaz bir hesaba bağlıysa hesap bilgilerini, e-posta adresini (yalnızca portala giriş için), "
                "hesaba kaydedilen Xtream listesini ve profillerinizin, favorilerinizin ve ilerlemenizin bir "
                "kopyasını da saklarız; böylece tüm cihazlarınızda sizinle gelirler."},
               {"Yapmadıklarımız",
                "Reklam yok, üçüncü taraf izleme yok. Konumunuzu, kişilerinizi, fotoğraflarınızı, mikrofonunuzu "
                "veya kameranızı toplamayız; verilerinizi satmaz ve reklam için kullanmayız."},
               {"Diğer hizmetler",
                "Afişler, özetler ve oyuncu kadrosu The Movie Database'den (TMDB) gelir; TMDB yalnızca başlığın "
                "adını ve yılını alır. Uygulama, kataloğu ve videoyu yüklemek için sağlayıcınızın paneline bağlanır; "
                "o sağlayıcının gizlilik politikası geçerlidir."},
               {"Verileriniz",
                "Bir cihazı Ayarlar → Cihazlar bölümünden kaldırabilir, hesabınızı {site}/delete-account adresinden "
                "silebilirsiniz. Uygulamayı kaldırmak cihazdaki her şeyi siler."},
               {"Çocuklar",
                "Zuna 13 yaşından küçük çocuklar için tasarlanmamıştır ve bilerek çocuklardan veri toplamaz."},
               {"İletişim", "Kişisel verilerle ilgili sorular veya talepler: {email}."}},
              "Politikanın tamamı: {site}/privacy"),
        };
        // Has to run before the list is returned, as the last moment when it can still be changed.
        // It comes after all the entries exist, since it finds its sentences by the code of each
        // one.
        semEnderecos(l);
        return l;
    }();
    return lista;
}

} // namespace

// A linear search is enough for ten entries. The result is a reference into the shared table,
// never null, so callers can use it without a check and may keep it, as blocos does while it walks
// the sections.
const TextoPrivacidade &textoPrivacidade(const QString &codigo) {
    const auto &lista = textos();
    for (const TextoPrivacidade &t : lista) {
        // The whole code is compared, case included: "pt" finds the Portuguese text, while "pt_BR"
        // or "PT" would miss it and end in English. Reducing a locale name to its language is the
        // job of codigoIdiomaPrivacidade, not of this loop.
        if (t.codigo == codigo) {
            return t;
        }
    }
    // Reached for a language without a text and for an empty code, such as the one the page gets
    // before it has any messages. The element returned is the English one and its codigo says
    // "en", so a caller can tell from it which language is really shown. The table is never empty,
    // which first() needs.
    return lista.first();
}

// Lists the codes in table order, so "en" comes first and "tr" last. It is read from the table
// itself, so a language added there appears here with no second list to keep in step. The caller
// gets its own list and can change it freely.
QStringList codigosTextoPrivacidade() {
    QStringList codigos;
    for (const TextoPrivacidade &t : textos()) {
        codigos.append(t.codigo);
    }
    return codigos;
}

// Reduces a locale name to a lowercase language code, without checking that a text exists for it.
// Both separators are accepted: "pt_BR" and "pt-BR" give "pt", and "zh-Hant_TW" gives "zh". An
// empty name stays empty. Region and script are dropped, so variants of one language share a text,
// and a code without a text, "zh" for instance, is left for textoPrivacidade to turn into English.
QString codigoIdiomaPrivacidade(const QString &nomeLocale) {
    // Deprecated ISO 639 codes that still turn up in locale names, by their current ones.
    static const QHash<QString, QString> obsoletos = {
        {QStringLiteral("iw"), QStringLiteral("he")}, {QStringLiteral("in"), QStringLiteral("id")},
        {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},
    };
    // section returns the whole string when the separator is absent, so a bare "de" passes through
    // both cuts unchanged, and "de-AT" is untouched by the first and becomes "de" in the second.
    // Lowercasing has to come before the lookup below, whose keys are lowercase: "IW_IL" becomes
    // "iw" and is then recognized.
    QString codigo = nomeLocale.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    // The second argument is what comes back when the code is not in the table, so a current code
    // passes unchanged: "fr" stays "fr", while "iw" becomes "he". Adding a text for one of the
    // languages on the right side of the table therefore serves its old code too, provided the
    // text is stored under the current one.
    return obsoletos.value(codigo, codigo);
}

} // namespace zuna
