// The owner's walk through the account service's portal in a real browser
// (Debian's Chromium, headless, driven over its DevTools protocol): create the
// owner account, sign out and in again, add a panel, type the code the player
// shows, and look at the devices and the account. Each page is kept as a
// 1280×720 screenshot. Called by teste_portal_navegador, which runs the player
// and the panel around it.
//
//   node navegador.mjs --portal URL --codigo 123456 --painel URL --artefactos DIR [--chromium PATH]
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";

function argumentos() {
  const a = {};
  const lista = process.argv.slice(2);
  for (let i = 0; i + 1 < lista.length; i += 2) {
    a[lista[i].replace(/^--/, "")] = lista[i + 1];
  }
  for (const obrigatorio of ["portal", "codigo", "painel", "artefactos"]) {
    if (!a[obrigatorio]) {
      throw new Error(`falta --${obrigatorio}`);
    }
  }
  return a;
}

const a = argumentos();
const dono = "dono@casa.pt";
const senha = "uma senha comprida";
const perfil = mkdtempSync(join(tmpdir(), "zuna-chromium-"));
// This machine's network is closed: Chromium's own background traffic is off.
const opcoes = [
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];
// Chromium will not start as root with its sandbox; users are never root.
if (process.getuid?.() === 0) {
  opcoes.push("--no-sandbox");
}

const navegador = await puppeteer.launch({
  executablePath: a.chromium || "/usr/bin/chromium",
  headless: true,
  userDataDir: perfil,
  args: opcoes,
  defaultViewport: { width: 1280, height: 720 },
});

let sucesso = false;
try {
  const pagina = await navegador.newPage();
  // Removals ask first; the owner says yes.
  pagina.on("dialog", (d) => d.accept());
  const erros = [];
  pagina.on("pageerror", (e) => erros.push(String(e)));
  pagina.on("console", (m) => {
    if (m.type() === "error") {
      erros.push(m.text());
    }
  });

  const foto = async (nome) => {
    await pagina.screenshot({ path: join(a.artefactos, `portal_${nome}.png`) });
    console.log(`portal: ${nome}`);
  };
  const enviar = async (seletorBotao) => {
    await Promise.all([pagina.waitForNavigation({ waitUntil: "load" }), pagina.click(seletorBotao)]);
  };
  const escrever = async (seletor, texto) => {
    await pagina.click(seletor, { clickCount: 3 });
    await pagina.type(seletor, texto);
  };
  const exigir = async (texto) => {
    const corpo = await pagina.evaluate(() => document.body.innerText);
    if (!corpo.includes(texto)) {
      throw new Error(`a página ${pagina.url()} não diz "${texto}":\n${corpo}`);
    }
  };

  // 1. The first visit creates the owner.
  await pagina.goto(`${a.portal}/account/login`, { waitUntil: "load" });
  await exigir("Create the owner account");
  await escrever("#campo-login", dono);
  await escrever("#campo-senha", senha);
  await escrever("#campo-senha2", senha);
  await foto("criar");
  await enviar('form[action="/account/create"] button');
  await exigir("Lists");

  // 2. Signing out and in again.
  await enviar('form[action="/account/logout"] button');
  await exigir("Sign in");
  await escrever("#campo-login", dono);
  await escrever("#campo-senha", senha);
  await foto("entrar");
  await enviar('form[action="/account/login"] button');

  // 3. A panel: the stand-in panel the player will load.
  await pagina.goto(`${a.portal}/account/lists`, { waitUntil: "load" });
  const painel = 'form[action="/account/lists/add"]:has(input[name="servidor"])';
  await escrever(`${painel} input[name="nome"]`, "Painel da sala");
  await escrever(`${painel} input[name="servidor"]`, a.painel);
  await escrever(`${painel} input[name="utilizador"]`, "u");
  await escrever(`${painel} input[name="senha"]`, "p");
  await enviar(`${painel} button`);
  await exigir("List added");
  await exigir("Painel da sala");
  await foto("listas");

  // 4. The code the player shows, typed on the link page.
  await pagina.goto(`${a.portal}/account/link`, { waitUntil: "load" });
  await escrever("#campo-code", a.codigo);
  await foto("ligar");
  await enviar('form[action="/account/link"] button');
  await exigir("is now linked to this account");
  await foto("ligado");

  // The devices and the account, as the owner would look at them.
  await pagina.goto(`${a.portal}/account/devices`, { waitUntil: "load" });
  await exigir("Seen");
  await foto("aparelhos");
  await pagina.goto(`${a.portal}/account/settings`, { waitUntil: "load" });
  await exigir("Device limit");
  await foto("conta");
  await pagina.goto(`${a.portal}/account/lists?lang=pt`, { waitUntil: "load" });
  await exigir("Listas");
  await foto("listas_pt");

  if (erros.length > 0) {
    throw new Error(`a página deu erros:\n${erros.join("\n")}`);
  }
  sucesso = true;
  console.log("portal: feito");
} finally {
  await navegador.close();
  rmSync(perfil, { recursive: true, force: true });
}
process.exit(sucesso ? 0 : 1);
